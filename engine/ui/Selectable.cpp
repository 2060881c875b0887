/*
 * Derives a widget's state, finds its neighbours and gives its graphic the matching look. The
 * state is not stored: state() works it out on each call from the widget's own flags, the panel
 * groups and the selection system, and lateUpdate() passes it on through applyLook(). neighbour()
 * follows the navigation setting and leaves searches by position to findByPosition().
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && PanelGroup::interactableAt(object());
}

bool Selectable::isSelected() const {
    auto* s = SelectionSystem::current();
    // Selection is held per object, whereas hovering and pressing are compared with this very
    // component.
    return s && s->selected() == &object();
}

bool Selectable::isHighlighted() const {
    auto* s = SelectionSystem::current();
    return s && s->hovered() == this;
}

bool Selectable::isPressed() const {
    auto* s = SelectionSystem::current();
    return s && s->pressed() == this;
}

// The order of the tests is the priority: a selected widget that takes no input shows Disabled,
// and one both selected and hovered shows Selected.
Selectable::State Selectable::state() const {
    if (!isInteractable()) return State::Disabled;
    // A mouse press loses its pressed look while the mouse is off the widget; other pointers keep
    // it without hovering. current() is not null here, because isPressed() has already found it.
    if (isPressed() && (isHighlighted() || !SelectionSystem::current()->pointerIsMouse())) return State::Pressed;
    if (isSelected()) return State::Selected;
    if (isHighlighted()) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().getComponent<Graphic>();
}

RectF Selectable::screenRect() const {
    if (auto* r = object().getComponent<UiRect>()) return r->screenRect();
    return {};
}

std::vector<Selectable*> Selectable::all() {
    std::vector<Selectable*> out;
    if (World* w = World::current())
        for (Selectable* s : w->findComponentsOfKind<Selectable>(kUiSelectable))
            if (s->enabled()) out.push_back(s);
    return out;
}

Selectable* Selectable::findByPosition(Vec2 dir, const std::vector<Selectable*>& given) const {
    // An empty list means every selectable, so a caller whose own filter left nothing still gets a
    // search over all.
    const std::vector<Selectable*> candidates = given.empty() ? all() : given;
    const RectF me = screenRect();
    // Screen y runs down: "up" is negative y.
    const Vec2 d = Vec2{dir.x, -dir.y}.normalized();
    // Start from the point on my edge in that direction.
    const Vec2 from{me.x + me.w * 0.5f + d.x * me.w * 0.5f, me.y + me.h * 0.5f + d.y * me.h * 0.5f};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : candidates) {
        if (s == this || !s->isInteractable() || s->navigation == Navigation::None) continue;
        const RectF r = s->screenRect();
        const Vec2 v = r.center() - from;
        const float along = Vec2::dot(d, v);
        // Drops what lies behind or exactly sideways, and also a centre equal to `from`, which
        // would divide by zero below.
        if (along <= 0) continue;
        // Cosine over distance, without a square root. Going right, a centre at (100, 0) from the
        // edge scores 100/10000 = 0.01; one at (100, 100) scores 100/20000 = 0.005, the same as
        // one straight ahead at (200, 0). On equal scores the earlier candidate stays.
        const float score = along / v.sqrLength();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::neighbour(Vec2 dir) const {
    // An exact diagonal counts as horizontal, so (1, 1) goes right under Explicit and nowhere
    // under Vertical.
    const bool horizontal = std::fabs(dir.x) >= std::fabs(dir.y);
    switch (navigation) {
        case Navigation::None: return nullptr;
        case Navigation::Explicit: {
            Selectable* to = horizontal ? (dir.x < 0 ? selectOnLeft.get() : selectOnRight.get())
                                        : (dir.y > 0 ? selectOnUp.get() : selectOnDown.get());
            // A neighbour that is hidden or takes no input now (a list row not in use, a
            // locked card) is passed over for the best one by position.
            if (to && !to->isInteractable()) return findByPosition(dir);
            return to;
        }
        case Navigation::Horizontal:
            if (!horizontal) return nullptr;
            return findByPosition(dir);
        case Navigation::Vertical:
            if (horizontal) return nullptr;
            return findByPosition(dir);
        case Navigation::Automatic: return findByPosition(dir);
    }
    return nullptr;
}

void Selectable::applyLook() {
    Graphic* g = graphic();
    if (!g) return;
    const State s = state();
    if (transition == Transition::ColorTint) {
        switch (s) {
            case State::Normal: g->stateTint = normalColor; break;
            case State::Highlighted: g->stateTint = highlightedColor; break;
            case State::Pressed: g->stateTint = pressedColor; break;
            case State::Selected: g->stateTint = selectedColor; break;
            case State::Disabled: g->stateTint = disabledColor; break;
        }
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        // The authored sprite is remembered once, before the first swap; later the image may hold
        // a state's sprite, which must not be taken for the base.
        if (!baseKnown_) {
            baseSprite_ = img->sprite;
            baseKnown_ = true;
        }
        std::shared_ptr<Sprite> pick;
        switch (s) {
            case State::Normal: break;
            case State::Highlighted: pick = highlightedSprite; break;
            case State::Pressed: pick = pressedSprite; break;
            case State::Selected: pick = selectedSprite; break;
            case State::Disabled: pick = disabledSprite; break;
        }
        // Normal, and a state with no sprite of its own, fall back to the remembered one.
        img->sprite = pick ? pick : baseSprite_;
    }
}

void Selectable::lateUpdate() { applyLook(); }

void Selectable::onDisable() {
    // Writes the normal tint directly, since applyLook() would choose by the present state.
    if (Graphic* g = graphic(); g && transition == Transition::ColorTint) g->stateTint = normalColor;
}

}  // namespace engine::ui
