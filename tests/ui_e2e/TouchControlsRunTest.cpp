// The on-screen touch controls in the real game, run in this process so that the
// test can watch the player character: scripted fingers steer it with the stick,
// hold its fire button and pause the level, a tap on the pause panel resumes, and
// a key press hides the controls again and lets go of what they held. The window
// is 480 x 270, one screen pixel an art pixel; touches are 0..1 of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "actors/Player.h"
#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Label.h"
#include "ui/Dialogs.h"
#include "ui/TouchControls.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
    float x = 0;
    bool fire1 = false, fire2 = false, shown = false, paused = false;
    // Art pixels from the bottom of the canvas: the lower and upper edges of the dialog panels,
    // the top of the fire buttons and the bottom of the pause button.
    float dialogsBottom = 0, dialogsTop = 0, buttonsTop = 0, pauseBottom = 0;
    std::string dialog;  // the text of the dialog panels
};

// Runs Level0 with `script` and notes what the frames of `watch` saw, before each of them runs.
std::map<long long, Seen> runLevel(const std::string& name, const std::string& script, long long frames,
                                   std::map<std::string, bool> options = {}) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("touch_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (!options.empty()) {  // the player's own bindings: the defaults with these switches
        engine::InputBindings own = engine::InputBindings::defaults();
        own.options = std::move(options);
        std::ofstream(dir / "data" / "input_bindings.json") << own.toJson();
    }
    std::ofstream(dir / "input.txt") << script;
    app::Options o;
    o.headless = true;
    o.scene = "Level0";
    o.seed = 3;
    o.frames = frames;
    o.windowWidth = 480;
    o.windowHeight = 270;
    o.dataDir = (dir / "data").string();
    o.inputFile = (dir / "input.txt").string();
    std::map<long long, Seen> seen;
    engine::Log::setConsoleOutput(false);
    const int code = app::runGame(o, [&](engine::World& world, long long frame) {
        Seen s;
        if (const auto& players = game::Player::GetPlayers(); !players.empty()) {
            s.x = players.front()->transform->position().x;
            s.fire1 = players.front()->attack;
            s.fire2 = players.front()->attackR;
        }
        if (auto* t = world.findComponent<game::TouchControls>()) {
            s.shown = t->shown();
            s.dialogsBottom = 1e9f;
            for (const auto& panel : t->KeepClear)
                if (panel) {
                    s.dialogsBottom = std::min(s.dialogsBottom, panel->canvasRect().y);
                    s.dialogsTop = std::max(s.dialogsTop, panel->canvasRect().y + panel->canvasRect().h);
                }
            if (const auto* pause = t->PauseButton.get()) s.pauseBottom = pause->canvasRect().y;
            for (const auto* button : {t->Fire1Button.get(), t->Fire2Button.get()})
                if (button) s.buttonsTop = std::max(s.buttonsTop, button->canvasRect().y + button->canvasRect().h);
        }
        s.paused = engine::Time::timeScale() == 0;
        if (auto* d = world.findComponent<game::Dialogs>())
            for (const auto& panel : d->panels)
                if (const engine::ui::Label* l = panel.Text.get()) s.dialog += l->getText();
        seen[frame] = s;
    });
    engine::Log::setConsoleOutput(true);
    EXPECT_EQ(code, 0);
    fs::remove_all(dir);
    return seen;
}

// The level has faded in and its ship has flown in by frame 400; the stick rests at
// (52, 48) art pixels from the bottom-left, Fire2 at (410, 26), pause at (464, 230).
constexpr const char* kStickAndFire =
    "400 touch down 0 0.15 0.70\n"
    "402 touch move 0 0.30 0.70\n"      // the thumb 72 art pixels to the right: the stick at full right
    "460 touch down 1 0.854 0.904\n"    // Fire2, the central gun
    "480 touch up 1 0.854 0.904\n"
    "490 key down F3\n"                  // the keyboard: the controls go and let go of the stick
    "492 key up F3\n";

TEST(TouchControlsRun, TheStickMovesThePlayerAndTheFireButtonHoldsFire) {
    auto seen = runLevel("stick", kStickAndFire, 520);
    EXPECT_FALSE(seen[399].shown) << "no touch seen yet";
    EXPECT_TRUE(seen[401].shown);
    EXPECT_GT(seen[455].x, seen[403].x + 10) << "the ship goes right while the stick is held right";
    EXPECT_FALSE(seen[455].fire2);
    EXPECT_TRUE(seen[470].fire2);
    EXPECT_FALSE(seen[470].fire1) << "only the button under the finger fires";
    EXPECT_FALSE(seen[485].fire2);
    EXPECT_FALSE(seen[495].shown) << "a key press hides the controls";
    // The ship is low on the screen: the dialogs stand at the top, clear of the thumbs' buttons
    // with the controls and without.
    EXPECT_GE(seen[470].dialogsBottom, seen[470].buttonsTop) << "the dialogs sit above the thumbs' buttons";
    EXPECT_LE(seen[470].dialogsTop, seen[470].pauseBottom) << "and below the pause button";
    EXPECT_GE(seen[399].dialogsBottom, seen[399].buttonsTop);
    EXPECT_EQ(seen[399].dialogsBottom, seen[515].dialogsBottom);
    EXPECT_NEAR(seen[515].x, seen[495].x, 1.0f) << "and the stick no longer steers, though the thumb is still down";
}

TEST(TouchControlsRun, TheFixedStickTakesOnlyThumbsThatLandOnIt) {
    // The first thumb lands far from the resting stick; the second on it.
    const std::string script =
        "400 touch down 0 0.40 0.50\n"
        "402 touch move 0 0.48 0.50\n"
        "430 touch up 0 0.48 0.50\n"
        "440 touch down 0 0.108 0.822\n"   // (52, 48): the middle of the stick
        "442 touch move 0 0.25 0.822\n";
    auto seen = runLevel("fixed", script, 480, {{"fixedStick", true}});
    EXPECT_NEAR(seen[429].x, seen[403].x, 1.0f);
    EXPECT_GT(seen[478].x, seen[443].x + 5);
}

TEST(TouchControlsRun, AutoFireHoldsBothFireButtons) {
    auto off = runLevel("autofire_off", "", 420);
    EXPECT_FALSE(off[410].fire1 || off[410].fire2) << "auto-fire is off by default";
    auto on = runLevel("autofire_on", "", 420, {{"autoFire", true}});
    EXPECT_TRUE(on[410].fire1 && on[410].fire2);
}

TEST(TouchControlsRun, ThePauseButtonPausesAndATapOnResumeGoesOn) {
    // Resume is 32 art pixels above the middle of the 480 x 270 screen: (240, 167).
    const std::string script =
        "400 touch down 0 0.967 0.148\n"    // pause
        "404 touch up 0 0.967 0.148\n"
        "500 touch down 0 0.5 0.381\n"      // a tap on Resume, once the panel has faded in
        "503 touch up 0 0.5 0.381\n";
    auto seen = runLevel("pause", script, 560);
    EXPECT_FALSE(seen[399].paused);
    EXPECT_TRUE(seen[410].paused);
    EXPECT_FALSE(seen[410].shown) << "the controls give way to the pause panel";
    EXPECT_FALSE(seen[550].paused) << "the tap pressed Resume";
}

// The first dialog of Level0 teaches the controls; a player on a touch screen reads of
// the on-screen ones, and every page asks for a tap rather than a key.
TEST(TouchControlsRun, TheTutorialSpeaksOfTheTouchControlsToATouchPlayer) {
    auto pages = [](const std::map<long long, Seen>& seen) {
        std::string all;
        for (const auto& [frame, s] : seen) all += s.dialog + "\n";
        return all;
    };
    // A first tap on an empty spot, one on the first page once it is typed, and the second page types.
    const std::string touch = pages(runLevel("tutorial_touch",
                                             "100 touch down 0 0.5 0.3\n103 touch up 0 0.5 0.3\n"
                                             "560 touch down 0 0.5 0.3\n563 touch up 0 0.5 0.3\n", 900));
    EXPECT_NE(touch.find("Your left thumb steers"), std::string::npos) << touch.substr(0, 2000);
    EXPECT_NE(touch.find("Tap the screen..."), std::string::npos);
    EXPECT_EQ(touch.find("Press any key"), std::string::npos);
    EXPECT_EQ(touch.find("Shift"), std::string::npos);

    const std::string keys = pages(runLevel("tutorial_keys", "100 key down F3\n102 key up F3\n"
                                                             "560 key down F3\n562 key up F3\n", 900));
    EXPECT_NE(keys.find("Fire with Space"), std::string::npos) << keys.substr(0, 2000);
    EXPECT_NE(keys.find("Press any key..."), std::string::npos);
    EXPECT_EQ(keys.find("Tap the screen"), std::string::npos);

    // A pad plugged in before the level: its buttons from the first page, never a key's name.
    const std::string pad = pages(runLevel("tutorial_pad", "5 pad connect\n"
                                                           "560 pad button down a\n562 pad button up a\n", 900));
    EXPECT_NE(pad.find("Fire with A"), std::string::npos) << pad.substr(0, 2000);
    EXPECT_NE(pad.find("Press a button..."), std::string::npos);
    EXPECT_EQ(pad.find("Press any key"), std::string::npos);
    EXPECT_EQ(pad.find("Space"), std::string::npos);
}

}  // namespace
