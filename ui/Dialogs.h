#pragma once
// The scripted conversations of a level: speech panels with a portrait that
// type their pages letter by letter, wait for a key after each page and animate
// in ("Play") and out ("Exit"). On a touch screen, where both thumbs are on the
// controls, a page also turns by itself once it has been shown long enough to
// read. A panel never covers the player's ship: it stands at the top of the
// screen while the ship is in the lower half, at the bottom otherwise. The scene binds ActiveDialog to the spawn
// manager's level events, so a conversation belongs to a level's start (0), a
// wave (its number) or a won level's end (-1). While DialogActive() is true the
// spawn manager waits for the running dialog's EndDialog notification.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/ListenerList.h"
#include "engine/l10n/Localization.h"

namespace engine {
class Object;
class Animator;
class AudioSource;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
class Label;
class UiRect;
}  // namespace engine::ui

namespace game {

class Dialogs : public engine::Component {
public:
    // One speech turn: a panel, pages of text by localisation key, a portrait and its animation.
    struct Message {
        int NumberPanel = 0;
        std::vector<std::string> Keys;
        std::shared_ptr<engine::Sprite> image;  // none keeps the panel's portrait
        std::string TriggerName;                // empty: no portrait animation
    };
    struct Dialog {
        int NumberWave = 0;
        std::vector<Message> message;
        engine::ListenerList<> EndDialog;
    };
    struct ArrayDialog {
        std::vector<Dialog> dialogs;
    };
    struct DialogPanel {
        engine::Ref<engine::Object> Panel;
        engine::Ref<engine::ui::Image> Icon;
        engine::Ref<engine::ui::UiRect> PanelText;
        engine::Ref<engine::ui::Label> Text;
        engine::Ref<engine::Animator> animator;      // triggers "Play" and "Exit"
        engine::Ref<engine::Animator> iconAnimator;  // the portrait's animation
    };

    static constexpr float kWFS = 0.05f;               // between two typed characters
    static constexpr float kWFSAnimationExit = 0.5f;   // a panel's closing animation
    static constexpr const char* kPromptFormat = "\n<color=#E7894EFF>{0}...</color>";
    // How long a page stays on a touch screen before it turns by itself: a fixed
    // part and a reading time per letter, in seconds of game time.
    static constexpr float kTouchPageSeconds = 2.0f;
    static constexpr float kTouchSecondsPerLetter = 0.04f;

    // --- authored ------------------------------------------------------------------
    std::vector<ArrayDialog> LevelsDialogs;  // by level number within the chapter
    std::vector<DialogPanel> panels;         // up to 4
    engine::Ref<engine::AudioSource> audioSource;  // typing sound
    // --- run time ----------------------------------------------------------------------
    ArrayDialog* currrentArrayDialog = nullptr;
    Dialog* currentDialog = nullptr;
    DialogPanel* currrentPanel = nullptr;
    bool dialogActive = false;

    void ActiveDialog(int level, int index);
    bool DialogActive() const { return dialogActive; }
    // What follows a typed page: a new line and the orange "Press any key..." of the current
    // language, in the words of the device ("Press a button...", "Tap the screen...").
    std::string prompt(engine::Localization::Prompt device) const;
    // Seconds a page of this many letters stays on a touch screen before it turns.
    static float touchPageSeconds(std::size_t letters);
    // The panel's place for a ship at this height on the screen (0 the top edge, 1 the
    // bottom): at the top while the ship is in the lower half. `top` is where it is now;
    // the ship must pass a tenth beyond the middle to move it, so it does not flicker.
    static bool panelOnTop(float shipScreenY, bool top);

    void onCreate() override;
    void onStart() override;
    void lateUpdate() override;

private:
    engine::Routine NextDialog(Dialog* dialog);
    void replaceText();
    // Puts every shown panel at the top or the bottom, away from the ship.
    void placePanels();
    bool panelsOnTop_ = true;
    std::vector<float> authoredY_;  // each panel's distance from its edge, as authored
};

}  // namespace game
