#pragma once
// The interface manager of the run: made by the first scene, it survives every
// scene change. It fades menu panels in and out (by the fixed physics step, so
// fades go on while the game is paused), tells whether the mouse is the input
// in use, keeps the developer log console, the diagnostics panel opened by a key
// chord with its command line, and the cursor-visibility flag of the menus.
//
// The diagnostics chord is three held modifier keys and a function key, the
// settings "diagnostics_chord_modifiers" (SDL key names separated by "+",
// default "Left Ctrl+Left Shift+Left Alt") and "diagnostics_chord_key" (default "F1").
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

namespace engine {
class Object;
}
namespace engine::ui {
class InputField;
class Label;
class PanelGroup;
}  // namespace engine::ui

namespace game {

class UIManager : public engine::Component {
public:
    enum class LogType { Error, Assert, Warning, Log, Exception };

    static constexpr float TimePauseMouse = 3.0f;
    static constexpr std::size_t kLogLines = 21;
    static constexpr float kStatsPeriod = 0.5f;  // wfs

    // --- authored ------------------------------------------------------------------
    engine::Ref<engine::Object> stateUI;  // the diagnostics panel
    engine::Ref<engine::ui::Label> statsText;
    engine::Ref<engine::ui::Label> LogText;
    engine::Ref<engine::ui::InputField> InputFieldConsole;
    // --- run time --------------------------------------------------------------------
    bool CursorVisible = false;
    engine::Vec3 lastMousePos{};
    float _timePauseMouse = 0;
    std::vector<engine::Ref<engine::ui::PanelGroup>> CloseMenu;
    engine::Ref<engine::ui::PanelGroup> ActiveMenu;
    std::vector<std::string> Log;

    static UIManager* uiManager() { return slot_.get(); }

    bool ActiveMouse() const { return _timePauseMouse < TimePauseMouse; }
    // Opening shows a panel and lets it take input; closing lets it fade out, taking no
    // input from then on.
    void MenuOpen(engine::Object* obj);
    void MenuClose(engine::Object* obj);
    void ScaneButton(const std::string& nameScane);
    void ExitButton();
    void UpdatingConsole(const std::string& logString, const std::string& stackTrace, LogType type);
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    // The fade step: twice the fixed physics step.
    static float FadeStep();
    // The diagnostics text as it would be shown now.
    std::string StatsText() const;

    // Where the diagnostics read the audio clip registry: (clip name, count) in
    // enumeration order. The audio registry installs it; none reads as empty.
    // A link between layers, not state: installed once with the component types.
    using ClipRegistry = std::function<std::vector<std::pair<std::string, int>>()>;
    static ClipRegistry& clipRegistry();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

private:
    void fades();
    void chordAndCommandLine();
    void focusConsole(bool on);
    void consoleTyping();
    void pointerStillness();
    bool chordPressed() const;
    engine::Routine stats();
    void onLogMessage(const std::string& text, engine::LogLevel level);

    static constexpr engine::SingletonSlot<UIManager> slot_{};
    bool registered_ = false;
    bool listening_ = false;
    // What was selected when the command line took the keyboard, given back at the close.
    engine::Ref<engine::Object> beforeConsole_;
};

// Splits a command line at every blank: the first piece is the code, the rest its arguments.
std::pair<std::string, std::vector<std::string>> splitCommand(const std::string& text);

}  // namespace game
