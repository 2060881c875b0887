#pragma once
// A widget the selection system can select, the pointer can press and
// navigation can reach: the base of buttons, toggles, sliders, drop-downs and
// text input fields.
//
// Its look follows its state (normal, highlighted under the mouse, pressed,
// selected, disabled): a colour tint on its target graphic, or a sprite swap
// when the target graphic is an image.
//
// Navigation by position (Automatic): from the widget's rectangle, the next
// widget in a direction is the active, interactable one whose centre lies
// most squarely and most closely that way (largest cosine over distance).
// Horizontal and Vertical limit that to one axis, Explicit uses the four
// authored neighbours (one that takes no input now gives way to the search by
// position; one left unset stays put), None stays put.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/UiKinds.h"

namespace engine {
struct Sprite;
}

namespace engine::ui {

class Graphic;

class Selectable : public Component {
public:
    Selectable() { addKinds(kUiSelectable); }
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class Navigation { None, Horizontal, Vertical, Automatic, Explicit };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    // Takes a finger's taps. A widget that only waits for a key or a pad button (a
    // binding cell) lets fingers pass: it stays for the mouse, the keys and the pad,
    // and is no touch target that would need a finger's room on a phone.
    bool fingerTaps = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // none: the first graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    Navigation navigation = Navigation::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    // Own flag, enabled, active, and every panel group above lets it.
    bool isInteractable() const;
    bool isSelected() const;
    bool isHighlighted() const;
    bool isPressed() const;
    State state() const;

    // The widget in a direction ((0, 1) is up on the screen), by the navigation settings.
    Selectable* neighbour(Vec2 dir) const;
    // The best widget by position in a direction, among `candidates` (all when empty).
    Selectable* findByPosition(Vec2 dir, const std::vector<Selectable*>& candidates = {}) const;
    // Rectangle in screen pixels (y down).
    RectF screenRect() const;
    Graphic* graphic() const;

    // Active, enabled selectables of the running world.
    static std::vector<Selectable*> all();

    // --- events from the selection system -----------------------------------------------
    virtual void onSelect() {}
    virtual void onDeselect() {}
    virtual void onSubmit() {}
    virtual void onCancel() {}
    // A move of keys, d-pad or stick while selected; true when the widget used it
    // (a slider steps its value) so that the selection stays.
    virtual bool onMove(Vec2 /*dir*/) { return false; }
    virtual void onPointerDown(Vec2 /*screen*/) {}
    virtual void onPointerDrag(Vec2 /*screen*/) {}
    virtual void onPointerUp() {}
    virtual void onPointerClick() {}

    // Applies the look of the present state; the canvas draws it in the same frame.
    void lateUpdate() override;
    void onDisable() override;

protected:
    void applyLook();

private:
    std::shared_ptr<Sprite> baseSprite_;
    bool baseKnown_ = false;
};

}  // namespace engine::ui
