#pragma once
// The on-screen controls of a level for phones: a virtual stick under the left
// thumb, the two fire buttons and pause under the right one. They show as soon
// as a finger touches the screen and hide again once a key, the mouse or a pad
// is used, and while one of the blocking panels (pause, finish) is open.
//
// The stick floats: it comes up where the thumb lands on the left half of the
// screen and goes back to its resting place when the thumb lifts. With the
// player's "fixedStick" switch it stays put and takes only thumbs that land on
// it. Everything is laid out in art pixels on the level canvas, so the
// pictures stay as crisp as the rest of the interface. The player may move and
// resize the stick and buttons (the touch layout of the controls panel): the
// saved layout is put on this screen as the level starts.
//
// The controls drive the input-mapping service's actions "Move Horizontal",
// "Move Vertical", "Fire1", "Fire2" and "Pause" as one more device, so the
// player character and the menus read them like keys and sticks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}
namespace engine::ui {
class UiRect;
}

namespace game {

class TouchControls : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::Object> Controls;  // the pictures; shown while playing by touch
    // Placed by anchoredPosition from the bottom-left of this object's rectangle.
    engine::Ref<engine::ui::UiRect> StickBase;
    engine::Ref<engine::ui::UiRect> StickKnob;
    engine::Ref<engine::ui::UiRect> Fire1Button;
    engine::Ref<engine::ui::UiRect> Fire2Button;
    engine::Ref<engine::ui::UiRect> PauseButton;
    float StickRadius = 18;   // how far the knob travels, art pixels
    float ButtonMargin = 4;   // a thumb this close to a button still presses it, art pixels
    std::vector<engine::Ref<engine::Object>> BlockingPanels;
    // Panels that sit where the thumbs are (the dialogs at the bottom of the screen):
    // raised by KeepClearLift art pixels while the player plays by touch, so that the
    // buttons cover none of them.
    std::vector<engine::Ref<engine::ui::UiRect>> KeepClear;
    float KeepClearLift = 34;
    // The KeepClear panels are raised now.
    bool keepingClear() const { return lifted_; }

    // The stick as it reads now, each axis -1..1 with y up.
    engine::Vec2 stickValue() const { return stick_; }
    bool shown() const { return shown_; }

    void onStart() override;
    void update() override;
    void onDisable() override;

    // Stick travel that reads as 0, as a part of StickRadius.
    static constexpr float kDeadZone = 0.15f;

private:
    struct Finger {
        long long id = -1;
        bool down() const { return id >= 0; }
    };
    bool blocked() const;
    void show(bool on);
    void releaseAll();
    // A touch position (0..1 of the window, y down) in units of this object's rectangle (y up).
    engine::Vec2 toLocal(engine::Vec2 touch) const;
    bool over(const engine::ui::UiRect* button, engine::Vec2 local) const;
    void placeStick(engine::Vec2 centre, engine::Vec2 knob);

    void keepClear(bool on);
    // The player's saved places and sizes (GameManager's TouchLayout), kept on this screen.
    void applyLayout();

    Finger stickFinger_, fire1Finger_, fire2Finger_, pauseFinger_;
    bool lifted_ = false;
    engine::Vec2 stickOrigin_;
    engine::Vec2 stickRest_;
    engine::Vec2 stick_;
    float stickRadius_ = 18;  // StickRadius at the stick's size
    bool shown_ = false;
};

}  // namespace game
