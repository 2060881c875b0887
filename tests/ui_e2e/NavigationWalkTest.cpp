// Seeded random walks of keys and pad inputs through the real game's menus, run
// headless in this process from the game's own start: the main menu, the settings,
// the controls, the store with its item menu and notices, and a level's pause and
// finish panels. Steps are short and quick (a press of zero to three frames, then a
// gap of one to thirty), so they land while panels are still fading in and out.
//
// After every step the selection must be on a widget that is shown, takes input
// and belongs to the panel on top, or no panel may be open. A panel is an object
// with a panel group (not a widget itself) holding a widget that takes input; the
// one on top is the last of them in the drawing order (one canvas holds every menu
// of a scene). A walk that breaks this prints its seed, the step and every step
// before it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/GameManager.h"
#include "actors/Health.h"
#include "actors/Player.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionSystem.h"

namespace {

namespace fs = std::filesystem;
using engine::ScriptedEvent;
using Kind = ScriptedEvent::Kind;

// --- what the player sees -----------------------------------------------------------------

// The drawing order of an object within the world: the child indices from its root down.
std::vector<int> treePlace(const engine::Object& o) {
    std::vector<int> path;
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) path.push_back(t->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// A store card's own group only dresses the card: a panel is a group on an object that is no widget.
const engine::Object* nearestPanel(const engine::Object& widget) {
    for (const engine::Transform* t = &widget.transform(); t; t = t->parent())
        if (auto* g = t->object().getComponent<engine::ui::PanelGroup>();
            g && g->enabled() && !t->object().getComponent<engine::ui::Selectable>())
            return &t->object();
    return nullptr;
}

// Empty when the selection is where it may be; otherwise what is wrong.
std::string selectionFault(engine::World& world) {
    const engine::Object* top = nullptr;
    std::vector<int> topPlace;
    for (engine::ui::Selectable* s : world.findComponents<engine::ui::Selectable>()) {
        if (!s->isInteractable()) continue;
        const engine::Object* panel = nearestPanel(s->object());
        if (!panel || panel == top) continue;
        std::vector<int> place = treePlace(*panel);
        if (!top || topPlace < place) {
            top = panel;
            topPlace = std::move(place);
        }
    }
    auto* system = engine::ui::SelectionSystem::current();
    engine::Object* sel = system ? system->selected() : nullptr;
    const std::string selName = sel ? sel->path() : "nothing";
    if (!top) return "";  // no panel is open
    if (!sel) return "nothing is selected while " + top->path() + " is open";
    bool takes = false;
    for (auto* s : sel->getComponents<engine::ui::Selectable>()) takes = takes || s->isInteractable();
    if (!sel->activeInHierarchy()) return selName + " is selected but hidden (" + top->path() + " is on top)";
    if (!takes) return selName + " is selected but takes no input (" + top->path() + " is on top)";
    if (nearestPanel(*sel) != top) return selName + " is selected under " + top->path();
    return "";
}

// --- the walk ---------------------------------------------------------------------------------

struct Input {
    const char* name;
    bool pad;  // a pad button, else a key
};
// Everything a player uses in menus, with the pause keys, pad Start and the stick.
constexpr Input kInputs[] = {{"Up", false},    {"Down", false},    {"Left", false},   {"Right", false},
                             {"Return", false}, {"Space", false},  {"Escape", false}, {"P", false},
                             {"dpup", true},    {"dpdown", true},  {"dpleft", true},  {"dpright", true},
                             {"a", true},       {"b", true},       {"start", true},   {"leftx", true},
                             {"lefty", true}};

bool isSubmit(const std::string& name) { return name == "Return" || name == "Space" || name == "a"; }

struct Step {
    long long frame;
    std::string what;
};

struct Walk {
    std::string startScene;
    unsigned seed;
    int steps;
    int killAt = -1;  // the step at which the ship in a level is destroyed (the defeat panel follows)
};

std::string describe(const Walk& w, const std::vector<Step>& steps) {
    std::ostringstream out;
    out << "walk from " << (w.startScene.empty() ? "the main menu" : w.startScene) << ", seed " << w.seed << ", "
        << steps.size() << " steps:\n";
    for (const Step& s : steps) out << "  frame " << s.frame << ": " << s.what << "\n";
    return out.str();
}

// Runs one walk; the fault and the steps that led to it, empty when every step was fine.
// What a walk went through: the panels open and the widgets selected at some step.
struct Seen {
    std::vector<std::string> panels, selected;
    bool panel(const std::string& path) const { return std::find(panels.begin(), panels.end(), path) != panels.end(); }
    // Some widget whose path starts so was selected.
    bool selectedUnder(const std::string& prefix) const {
        return std::any_of(selected.begin(), selected.end(), [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    }
};

void note(std::vector<std::string>& list, const std::string& s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

std::string runWalk(const Walk& w, Seen& seen) {
    engine::Log::setConsoleOutput(false);
    const fs::path data = fs::path(::testing::TempDir()) / ("walk_" + std::to_string(w.seed) + "_" +
                                                            std::to_string(::getpid()));
    fs::remove_all(data);
    app::Options o;
    o.headless = true;
    o.seed = w.seed;
    o.frames = 200000;
    o.dataDir = data.string();
    o.scene = w.startScene;

    std::mt19937 rng(w.seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    engine::ScriptedInput input;
    std::vector<Step> done;
    std::string fault;
    // The step under way: what is held, the frame it is let go, the frame the next one starts.
    const Input* held = nullptr;
    float stickValue = 0;
    long long releaseAt = -1, nextAt = 330;  // the main menu has faded in by frame 300
    int stepsDone = 0;

    auto send = [&](const Input& in, bool down) {
        ScriptedEvent e;
        if (!in.pad) {
            e.kind = down ? Kind::KeyDown : Kind::KeyUp;
            e.code = engine::ScriptedInput::keyCode(in.name);
        } else if (std::string(in.name) == "leftx" || std::string(in.name) == "lefty") {
            e.kind = Kind::PadAxis;
            e.code = SDL_GameControllerGetAxisFromString(in.name);
            e.x = down ? stickValue : 0;
        } else {
            e.kind = down ? Kind::PadButtonDown : Kind::PadButtonUp;
            e.code = SDL_GameControllerGetButtonFromString(in.name);
        }
        input.send(e);
    };

    // A scene loads at the end of a frame, and its widgets take the selection in the start
    // hooks of the next one, before any input reaches them: between the two there is no
    // selection to check. A profile chosen or a new game starts the menu scene again so.
    bool sceneJustLoaded = false;
    const int code = app::runGame(o, [&](engine::World& world, long long frame) {
        if (frame == 0) {
            ScriptedEvent connect;
            connect.kind = Kind::PadConnect;
            input.send(connect);
            world.scenes().sceneLoaded().add(&sceneJustLoaded, [&sceneJustLoaded](const engine::Scene&,
                                                                                  engine::LoadSceneMode) {
                sceneJustLoaded = true;
            });
        }
        if (!fault.empty()) return;
        if (held && frame >= releaseAt) {
            send(*held, false);
            held = nullptr;
        }
        const bool freshScene = sceneJustLoaded;
        sceneJustLoaded = false;
        if (frame < nextAt || freshScene) return;
        // The step before has run its frames: the selection must be in its place now.
        if (stepsDone > 0) {
            if (std::string f = selectionFault(world); !f.empty()) {
                fault = "after step " + std::to_string(stepsDone) + " (frame " + std::to_string(frame) + "): " + f + "\n" + describe(w, done);
                world.requestQuit();
                return;
            }
        }
        for (auto* g : world.findComponents<engine::ui::PanelGroup>())
            if (g->interactable) note(seen.panels, g->object().path());
        if (auto* system = engine::ui::SelectionSystem::current(); system && system->selected())
            note(seen.selected, system->selected()->path());
        if (stepsDone == w.steps) {
            world.requestQuit();
            return;
        }
        if (stepsDone == w.killAt)
            if (auto* player = world.findComponent<game::Player>())
                if (game::Health* health = player->Health()) {
                    health->setHealth(0);
                    done.push_back({frame, "the ship is destroyed"});
                }
        const Input* in = &kInputs[pick(0, static_cast<int>(std::size(kInputs)) - 1)];
        // Quit would end the walk and New game starts the menu scene again; from the main menu
        // the walk stays in its panels, and in a level it stays there until the ship is lost: a
        // press of Quit, New game's Yes, Play or Open world, or of the pause panel's Restart or
        // Menu before then, becomes a move.
        auto* system = engine::ui::SelectionSystem::current();
        const engine::Object* sel = system ? system->selected() : nullptr;
        const std::string selPath = sel ? sel->path() : "";
        if (isSubmit(in->name) &&
            (selPath == "Canvas/Main/Quit" || selPath == "Canvas/Pilot/Confirm/Yes" ||
             (w.startScene.empty() && (selPath == "Canvas/Main/Play" || selPath == "Canvas/Main/Open World")) ||
             (stepsDone < w.killAt && (selPath == "Canvas/Pause/Restart" || selPath == "Canvas/Pause/Menu"))))
            in = &kInputs[0];
        stickValue = pick(0, 1) ? 1.0f : -1.0f;
        const int hold = pick(0, 3);  // 0: down and up before the same frame
        send(*in, true);
        std::string what = std::string(in->pad ? "pad " : "key ") + in->name;
        if (in->pad && (std::string(in->name) == "leftx" || std::string(in->name) == "lefty"))
            what += stickValue > 0 ? " +" : " -";
        what += " for " + std::to_string(hold) + " frames (selected: " + (sel ? sel->path() : "nothing") + ")";
        done.push_back({frame, what});
        if (hold == 0) send(*in, false);
        else {
            held = in;
            releaseAt = frame + hold;
        }
        nextAt = frame + std::max(hold, 1) + pick(1, 30);
        ++stepsDone;
    });
    fs::remove_all(data);
    engine::Log::setConsoleOutput(true);
    if (code != 0 && fault.empty()) return "the game ended with code " + std::to_string(code) + "\n" + describe(w, done);
    if (fault.empty() && stepsDone < w.steps)
        return "the walk ended after " + std::to_string(stepsDone) + " steps\n" + describe(w, done);
    return fault;
}

class NavigationWalk : public ::testing::TestWithParam<unsigned> {};

TEST_P(NavigationWalk, FromTheMainMenuTheSelectionStaysOnThePanelOnTop) {
    Seen seen;
    EXPECT_EQ(runWalk({"", GetParam(), 1000}, seen), "");
    // The walk went where it was meant to, and the keys moved freely there: a walk that never
    // left the first panel, or a selection held in one corner of a panel, proves little. The
    // menu has more panels than a walk of this length always reaches (settings, store, the
    // pilot's card, the records): at least three of them, with many widgets selected.
    std::vector<std::string> panelsWithSelection;
    for (const std::string& p : seen.selected) {
        const auto second = p.find('/', p.find('/') + 1);
        if (second != std::string::npos && p.rfind("Canvas/Main/", 0) != 0) note(panelsWithSelection, p.substr(0, second));
    }
    EXPECT_GE(panelsWithSelection.size(), 3u) << ::testing::PrintToString(seen.selected);
    EXPECT_GE(seen.selected.size(), 20u) << ::testing::PrintToString(seen.selected);
}

TEST_P(NavigationWalk, InALevelTheSelectionStaysOnThePanelOnTop) {
    Seen seen;
    EXPECT_EQ(runWalk({"Level0", GetParam(), 400, 150}, seen), "");
    EXPECT_TRUE(seen.panel("Canvas/Pause") && seen.panel("Canvas/Finish")) << ::testing::PrintToString(seen.panels);
    EXPECT_TRUE(seen.selectedUnder("Canvas/Pause/") && seen.selectedUnder("Canvas/Finish/"))
        << ::testing::PrintToString(seen.selected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, NavigationWalk, ::testing::Values(1u, 2u, 3u, 4u, 6u, 7u));

}  // namespace
