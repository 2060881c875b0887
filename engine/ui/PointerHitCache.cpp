/*
 * Answers what lies under the pointer, reusing the last hit-test while its inputs are unchanged.
 * at() compares the position, a hash over the canvases and the tree's change counter with the
 * stored ones, and on a difference tests again and stores the new set.
 */
#include "engine/ui/PointerHitCache.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionSystem.h"

namespace engine::ui {

bool PointerHitCache::drawnShape(std::uint64_t& out) {
    const long long previous = Time::frameCount() - 1;
    std::uint64_t h = 14695981039346656037ull;
    for (Canvas* c : Canvas::all()) {
        // A canvas not drawn in the previous frame makes the whole hash unknown, so at() tests
        // anew.
        if (c->drawnHitShapeFrame() != previous) return false;
        h = (h ^ c->drawnHitShape()) * 1099511628211ull;
        h = (h ^ reinterpret_cast<std::uintptr_t>(c)) * 1099511628211ull;
    }
    out = h;
    return true;
}

PointerTarget PointerHitCache::at(Vec2 window) {
    World* world = World::current();
    std::uint64_t shape = 0;
    const bool known = world && drawnShape(shape);
    const unsigned long long tree = world ? world->treeChanges() : 0;
    // A kept miss stays usable (false on both sides), but a hit whose graphic_ has since become
    // empty does not.
    if (kept_ && known && window == window_ && shape == shape_ && tree == tree_ && hadGraphic_ == static_cast<bool>(graphic_)) {
        PointerTarget t;
        t.graphic = graphic_.get();
        t.canvas = canvas_.get();
        t.selectable = selectable_.get();
        t.point = point_;
        return t;
    }
    const PointerTarget t = SelectionSystem::pointerTarget(window);
    kept_ = known;
    window_ = window;
    shape_ = shape;
    tree_ = tree;
    hadGraphic_ = t.graphic != nullptr;
    graphic_ = Ref<Graphic>(t.graphic);
    canvas_ = Ref<Canvas>(t.canvas);
    selectable_ = Ref<Selectable>(t.selectable);
    point_ = t.point;
    return t;
}

}  // namespace engine::ui
