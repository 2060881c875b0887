#pragma once
// Rebinding the controls on the controls panel. Each row is one control: a
// button action ("Fire1") or one direction of an axis action ("Move Vertical",
// +1 up). Its keyboard cell shows the action's first key (or mouse button), and
// for a direction that side of the first key pair; its pad cell the first pad
// button, trigger or stick. Pressing a cell waits for the new key ("press a
// key"), or for a pad button, trigger or stick pushed past half way; Escape
// cancels. A key or pad part that two controls share is shown in the conflict
// colour and named on the message line. Every change, and the reset to the
// defaults, is written to the player's bindings file at once.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Label;
class SelectionSystem;
}

namespace game {

class BindingsPanel : public engine::Component {
public:
    struct Row {
        std::string Action;
        int Direction = 0;  // 0 a button action; -1 / +1 the negative / positive side of an axis action
        engine::Ref<engine::ui::Label> KeyboardText;
        engine::Ref<engine::ui::Label> PadText;
    };

    // --- authored ------------------------------------------------------------------
    std::vector<Row> Rows;
    engine::Ref<engine::ui::Label> Message;
    // Kept from reacting to the keys that a capture takes (Escape would close the panel).
    engine::Ref<engine::ui::SelectionSystem> eventSystem;
    engine::Color TextColor = engine::Color::white();
    engine::Color ConflictColor{1, 0.4f, 0.35f, 1};
    engine::Color WaitingColor{0.05f, 0.05f, 0.15f, 1};  // on the highlighted cell
    // A shared key on the selected cell: the light cell would swallow the plain conflict colour.
    engine::Color ConflictSelectedColor{0.55f, 0.02f, 0.05f, 1};

    // Bound to the cells and the reset button.
    void CaptureKeyboard(int row);
    void CapturePad(int row);
    void ResetBindings();

    bool capturing() const { return captureRow_ >= 0; }

    void update() override;
    void onDisable() override;

private:
    void startCapture(int row, bool pad);
    void endCapture();
    void applyKey(const Row& row, int keycode);
    void applyPad(const Row& row, bool axis, int code, float value);
    void refresh();

    int captureRow_ = -1;
    bool capturePad_ = false;
    long long captureFrame_ = -1;
    long long resumeSelectionFrame_ = -1;
    std::vector<bool> axisResting_;  // pad axes seen below half way since the capture began
};

}  // namespace game
