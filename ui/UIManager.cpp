/*
 * Fades menu panels, runs the diagnostics panel with its command line, and measures how long the
 * pointer has rested. MenuOpen and MenuClose only set a panel's state and note it in ActiveMenu or
 * CloseMenu; fades() then changes the alpha on each update. Engine log messages and command
 * replies meet in UpdatingConsole, while the stats() routine refreshes the figures on its own
 * period. The instance that claims slot_ in onCreate survives scene changes, and registered_ marks
 * it.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "actors/Health.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/Widgets.h"

namespace game {

UIManager::ClipRegistry& UIManager::clipRegistry() {
    // A local static is built on first use, so whoever installs the registry need not care about
    // initialisation order. Until then the function is empty.
    static ClipRegistry r;
    return r;
}

// Blanks are not merged: "give  gold 5" with two blanks after the first word yields the code
// "give" and the arguments "", "gold" and "5". A leading blank makes the code empty.
std::pair<std::string, std::vector<std::string>> splitCommand(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ' ') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no blank after it and is added here. This also makes front() valid for an
    // empty text, which gives an empty code and no arguments.
    pieces.push_back(piece);
    std::string code = pieces.front();
    pieces.erase(pieces.begin());
    return {code, pieces};
}

// The step is per update and not per second: with a fixed step of 0.02 it is 0.04, so a full fade
// takes about 25 updates.
float UIManager::FadeStep() { return 2.0f * engine::Time::fixedDeltaTime(); }

void UIManager::onCreate() {
    // When the claim fails registered_ stays false, which keeps this instance from listening to
    // the log and from undoing the other's set-up in onDestroy.
    if (!slot_.claim(this)) return;  // a manager of an earlier scene lives on
    registered_ = true;
    engine::Cursor::setLockState(engine::CursorLockMode::Confined);
    world().scenes().sceneLoaded().add(this, &UIManager::OnSceneLoaded);
    world().dontDestroyOnLoad(&object());
    // A dead actor's health bar fades out like any other panel.
    Health::menuClose(world()) = [](engine::Object& panel) {
        // The manager is looked up at the time of the call instead of being captured, so the
        // callback holds no pointer that could outlive it. Without a manager the panel goes off at
        // once.
        if (UIManager* m = slot_.get(panel.world())) m->MenuClose(&panel);
        else panel.setActive(false);
    };
    startRoutine(stats());
}

void UIManager::onDestroy() {
    // An instance that never held the slot must not clear the health bar callback, which belongs
    // to the one that does.
    if (!registered_) return;
    slot_.release(this);
    Health::menuClose(world()) = nullptr;
}

void UIManager::onEnable() {
    // listening_ pairs each add with one remove, so no message is entered twice.
    if (!registered_ || listening_) return;
    engine::Log::messageReceived().add(this, &UIManager::onLogMessage);
    listening_ = true;
}

void UIManager::onDisable() {
    if (!listening_) return;
    engine::Log::messageReceived().remove(this, &UIManager::onLogMessage);
    listening_ = false;
}

// A line written to the engine log from within UpdatingConsole would come back through this
// handler, so nothing on that path should log.
void UIManager::onLogMessage(const std::string& text, engine::LogLevel level) {
    LogType t = LogType::Log;
    if (level == engine::LogLevel::Error) t = LogType::Error;
    else if (level == engine::LogLevel::Warning) t = LogType::Warning;
    UpdatingConsole(text, "", t);
}

void UIManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    CursorVisible = scene.name == "MainMenu";
}

// --- panels -------------------------------------------------------------------------

void UIManager::MenuOpen(engine::Object* obj) {
    if (!obj) return;
    obj->setActive(true);
    engine::ui::PanelGroup* g = obj->getComponent<engine::ui::PanelGroup>();
    if (!g) {
        engine::Log::warning(engine::cat("MenuOpen: ", obj->path(), " has no panel group"));
        return;
    }
    // A panel opened again while it fades out stops fading out.
    CloseMenu.erase(std::remove_if(CloseMenu.begin(), CloseMenu.end(),
                                   [g](const engine::Ref<engine::ui::PanelGroup>& r) { return r.get() == g; }),
                    CloseMenu.end());
    // The fade in goes on from the present alpha: a panel reopened at 0.4 rises from 0.4.
    ActiveMenu = g;
    g->blocksPointer = true;
    g->interactable = true;
}

void UIManager::MenuClose(engine::Object* obj) {
    if (!obj) return;
    engine::ui::PanelGroup* g = obj->getComponent<engine::ui::PanelGroup>();
    if (!g) {
        obj->setActive(false);  // nothing to fade
        return;
    }
    // Were it left active, fades() would lower and raise the same panel by one step in each
    // update, and it would never close.
    if (ActiveMenu.get() == g) ActiveMenu.reset();
    // A closing panel takes no input while it fades: neither the pointer nor the selection
    // may reach into it any more.
    g->blocksPointer = false;
    g->interactable = false;
    CloseMenu.emplace_back(g);
}

void UIManager::ScaneButton(const std::string& nameScane) { GameManager::LoadScane(nameScane); }
void UIManager::ExitButton() { GameManager::Quit(); }

// --- the frame ------------------------------------------------------------------------

void UIManager::update() {
    fades();
    chordAndCommandLine();
    pointerStillness();
}

// Stored after update(), so that pointerStillness() in the next frame compares against this
// frame's position. Stored before it, the two would be equal every time.
void UIManager::lateUpdate() {
    const engine::Vec2 p = engine::Input::pointerPosition();
    lastMousePos = {p.x, p.y, 0};
}

void UIManager::fades() {
    const float step = FadeStep();
    // The index advances only when an entry stays, because an erase moves the next one into its
    // place.
    for (std::size_t i = 0; i < CloseMenu.size();) {
        engine::ui::PanelGroup* g = CloseMenu[i].get();
        // The panel may have been destroyed while it faded, for instance with its scene.
        if (!g) {
            CloseMenu.erase(CloseMenu.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float a = g->alpha - step;
        // An alpha of 0.03 less a step of 0.04 would be negative, so it is set to 0. Only now is
        // the object switched off, as it has to stay active to be seen fading.
        if (a <= 0) {
            g->alpha = 0;
            g->object().setActive(false);
            CloseMenu.erase(CloseMenu.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        g->alpha = a;
        ++i;
    }
    if (engine::ui::PanelGroup* g = ActiveMenu.get(); g && g->alpha < 1) g->alpha = std::min(1.0f, g->alpha + step);
}

// Every named modifier must be held. Empty pieces are skipped, so an empty modifier setting leaves
// the key alone as the chord. The key counts only on the frame it goes down, otherwise holding it
// would toggle the panel over and over.
bool UIManager::chordPressed() const {
    const std::string mods =
        engine::Application::setting("diagnostics_chord_modifiers", "Left Ctrl+Left Shift+Left Alt");
    const std::string key = engine::Application::setting("diagnostics_chord_key", "F1");
    std::stringstream s(mods);
    std::string m;
    while (std::getline(s, m, '+'))
        if (!m.empty() && !engine::Input::getKey(m)) return false;
    return engine::Input::getKeyDown(key);
}

void UIManager::chordAndCommandLine() {
    if (stateUI && chordPressed()) {
        if (stateUI->activeSelf()) {
            MenuClose(stateUI.get());
            focusConsole(false);
        } else {
            MenuOpen(stateUI.get());
            focusConsole(true);
        }
    }
    // Runs before the F2 test, so that text typed in this frame still belongs to the command.
    consoleTyping();
    // F2 is read as held, not as pressed. Emptying the field after a command is what keeps one
    // long press from sending it again.
    if (stateUI && stateUI->activeInHierarchy() && engine::Input::getKey("F2") && InputFieldConsole &&
        !InputFieldConsole->getText().empty()) {
        auto [code, arguments] = splitCommand(InputFieldConsole->getText());
        std::string reply = "No game manager";
        if (GameManager* gm = GameManager::gameManager()) reply = gm->ConsoleCode(code, arguments);
        // The reply uses the warning type for its yellow colour, which sets it apart from ordinary
        // log lines.
        UpdatingConsole(reply, "", LogType::Warning);
        InputFieldConsole->setText("");
    }
}

// The command line takes the keyboard as soon as the panel opens, as a game
// console does. Scenes with a selection system route the typing through it.
void UIManager::focusConsole(bool on) {
    engine::ui::InputField* field = InputFieldConsole.get();
    if (!field) return;
    engine::ui::SelectionSystem* selection = engine::ui::SelectionSystem::current();
    if (on) {
        if (selection) {
            // If the command line is selected already it is not remembered, since closing would
            // then give the selection back to the hidden field.
            if (selection->selected() != &field->object()) beforeConsole_ = selection->selected();
            selection->setSelected(&field->object());
        }
        field->activate();
        engine::Input::startTextInput();
    } else {
        field->deactivate();
        // The menu's button selected before the panel opened is selected again, so that the
        // arrows go on from it and not from the hidden command line.
        if (selection && selection->selected() == &field->object()) {
            // The remembered object may have been destroyed or hidden in the meantime; the
            // selection is then cleared.
            engine::Object* back = beforeConsole_.get();
            if (back && back->activeInHierarchy()) selection->setSelected(back);
            else selection->clearSelection();
        }
        // Forgotten after each close, so that a later one does not return to an outdated object.
        beforeConsole_ = nullptr;
    }
}

// Without a selection system in the scene (the main menu has none of its own
// for the console), the manager hands the typed text to the focused command line.
void UIManager::consoleTyping() {
    engine::ui::InputField* field = InputFieldConsole.get();
    if (!field || !field->isFocused() || !stateUI || !stateUI->activeInHierarchy()) return;
    // With a selection system the typing already arrives through it, and adding it here would
    // enter each character twice.
    if (engine::ui::SelectionSystem::current()) return;
    const std::string typed = engine::Input::textThisFrame();
    if (!typed.empty()) field->typeText(typed);
    if (engine::Input::getKeyRepeat("Backspace")) field->backspace();
}

void UIManager::pointerStillness() {
    const engine::Vec2 p = engine::Input::pointerPosition();
    // An exact comparison is enough, because a resting pointer reports the same values again.
    if (p.x == lastMousePos.x && p.y == lastMousePos.y) {
        // Counting stops once TimePauseMouse is reached, and ActiveMouse() is false from there
        // until the pointer moves. As the count starts at 0, the mouse is taken as in use for the
        // first three seconds.
        if (_timePauseMouse < TimePauseMouse) _timePauseMouse += world().time().deltaTime;
    } else {
        _timePauseMouse = 0;
    }
}

// --- log console and diagnostics ----------------------------------------------------------

void UIManager::UpdatingConsole(const std::string& logString, const std::string&, LogType type) {
    // Inside this class Log means the list of lines, which is why the engine's log is written with
    // its namespace. Dropping the oldest line before adding keeps the list at 21: the 22nd message
    // pushes out the first.
    if (Log.size() >= kLogLines) Log.erase(Log.begin());
    // Types other than Error and Warning, Assert and Exception included, stay white.
    const char* prefix = "<color=white>";
    if (type == LogType::Error) prefix = "<color=red>";
    else if (type == LogType::Warning) prefix = "<color=yellow>";
    Log.push_back(std::string(prefix) + logString + "</color>");
    if (engine::ui::Label* l = LogText.get()) {
        std::string all;
        for (const std::string& line : Log) all += line + "\n";
        l->setText(all);
    }
}

std::string UIManager::StatsText() const {
    const float udt = world().time().unscaledDeltaTime;
    // A frame of 0.0166 seconds reads as 60. A zero frame time gives 0 instead of a division by
    // zero.
    const float fps = udt > 0 ? engine::roundHalfToEven(1.0f / udt) : 0.0f;
    std::vector<std::pair<std::string, int>> clips;
    // The first pair of brackets fetches the installed function, the second calls it. The test
    // before it matters, as calling an empty std::function throws.
    if (clipRegistry()) clips = clipRegistry()();
    std::string clipLines;
    for (auto& [name, count] : clips) clipLines += engine::cat(name, " :: ", count, "\n");
    std::string t = engine::cat(engine::Screen::currentResolution().toString(), "\n", static_cast<long long>(fps),
                                "\nDictionaryAudioClips.Count: ", clips.size(), "\n", clipLines,
                                "\nCursorLockMode = ", engine::cursorLockModeName(engine::Cursor::lockState()));
    t += engine::cat("\nCursorV: ", CursorVisible ? "True" : "False", ", JoystickV(",
                     engine::Input::joystickNames().size(), "): ", GameManager::ActiveJoystick() ? "True" : "False",
                     ":\n");
    std::string central, extreme, lateral;
    // Without a game manager, or with nothing worn in a place, the name stays empty and the line
    // is still printed.
    if (GameManager* gm = GameManager::gameManager()) {
        const auto& d = gm->data();
        if (d.GetItemsDressedCentral()) central = d.GetItemsDressedCentral()->Name();
        if (d.GetItemsDressedExtreme()) extreme = d.GetItemsDressedExtreme()->Name();
        if (d.GetItemsDressedLateral()) lateral = d.GetItemsDressedLateral()->Name();
    }
    t += engine::cat("\n\nItemsCentral: ", central, "\nItemsExtreme:", extreme, "\n ItemsLateral: ", lateral, "\n");
    return t;
}

engine::Routine UIManager::stats() {
    while (true) {
        // The wait comes first, so a newly opened panel can show its earlier text for up to half a
        // second.
        co_await engine::WaitForSeconds{kStatsPeriod};
        // The text is built only while the panel is visible, which spares the work of gathering it
        // for a hidden label.
        if (stateUI && stateUI->activeInHierarchy())
            if (engine::ui::Label* l = statsText.get()) l->setText(StatsText());
    }
}

}  // namespace game
