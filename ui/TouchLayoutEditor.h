#pragma once
// The editor of the on-screen controls' layout, a panel of the controls menu: the
// stick and the three buttons stand where a level shows them, a finger (or the mouse)
// drags one to move it, and the panel's buttons make the last one touched bigger or
// smaller, put every control back, or keep the layout in the save and close.
//
// Its pictures are authored at the level's default places (by the same corners), so
// what the player arranges here is what the level shows on the same screen. A drag
// that would put a control off the screen or on another is undone when it ends, as
// the level would undo it (TouchLayout::place).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Geometry.h"
#include "ui/TouchLayout.h"

namespace engine::ui {
class UiRect;
}

namespace game {

class TouchLayoutEditor : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::UiRect> Stick;
    engine::Ref<engine::ui::UiRect> Fire1;
    engine::Ref<engine::ui::UiRect> Fire2;
    engine::Ref<engine::ui::UiRect> Pause;

    // Bound to the panel's buttons.
    void Bigger();
    void Smaller();
    void Reset();
    void Done();

    const TouchLayout& layout() const { return layout_; }
    int chosen() const { return chosen_; }

    void onStart() override;
    void onEnable() override;
    void update() override;

private:
    std::array<engine::ui::UiRect*, TouchLayout::kControls> rects() const;
    void show();  // puts the pictures where layout_ says, after TouchLayout::place
    void resize(float step);
    // A pointer position (window pixels, y down) in canvas units (y up).
    engine::Vec2 toCanvas(engine::Vec2 window) const;
    TouchLayout layout_;
    std::array<engine::ui::RectF, TouchLayout::kControls> defaults_{};
    bool started_ = false;
    int chosen_ = TouchLayout::Fire1;  // what Bigger and Smaller change
    int dragged_ = -1;
    long long dragFinger_ = -2;  // -1: the mouse
    engine::Vec2 grab_;          // the pointer's offset from the dragged control's middle
};

}  // namespace game
