#pragma once
// The player's control switches on the controls panel: auto-fire (both fire
// buttons held while it is on) and the fixed touch stick. They live in the
// player's own bindings file in the data folder, beside the bindings, and are
// written there as soon as they change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Toggle;
}

namespace game {

class ControlsSettings : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::ui::Toggle> AutoFireUI;
    engine::Ref<engine::ui::Toggle> FixedStickUI;

    // Bound to the toggles.
    void AutoFire(bool on);
    void FixedStick(bool on);

    static constexpr const char* kAutoFire = "autoFire";
    static constexpr const char* kFixedStick = "fixedStick";

    void onStart() override;

private:
    static void setSwitch(const char* name, bool on);
};

}  // namespace game
