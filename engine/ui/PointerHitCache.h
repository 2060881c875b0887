#pragma once
// The mouse's last hit-test, kept while it still holds: the pointer has not moved,
// and neither the scene tree (World::treeChanges) nor what the canvases showed
// the pointer in their last drawing (Canvas::drawnHitShape) has changed since.
// A still mouse over a still interface is then not hit-tested frame after frame;
// once the interface moves under it, the frame after the move is drawn tests again.
// Only a matter of speed: what it answers is what the hit-test would.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;
struct PointerTarget;

class PointerHitCache {
public:
    // The target under a mouse at rest at `window`: the kept one, else a new hit-test.
    PointerTarget at(Vec2 window);
    void forget() { kept_ = false; }

private:
    // The canvases' last drawn shapes together, if every canvas drew in the frame before this one.
    static bool drawnShape(std::uint64_t& out);

    bool kept_ = false;
    Vec2 window_;
    std::uint64_t shape_ = 0;
    unsigned long long tree_ = 0;
    bool hadGraphic_ = false;
    Ref<Graphic> graphic_;
    Ref<Canvas> canvas_;
    Ref<Selectable> selectable_;
    Vec2 point_;
};

}  // namespace engine::ui
