// The controls panel of the main menu in the real game binary, headless, from a
// fresh data folder: reached and changed by taps or keys, its switches and
// bindings are kept in the player's bindings file in the data folder. At 1280 x 720 one art pixel is
// 8/3 screen pixels and the canvas centre is (640, 360); touches are 0..1 of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::press;
using test_support::presses;
using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    fs::path data;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

// `bindings`, when given, is the player's bindings file the run starts with.
GameRun runGame(const std::string& name, const std::string& script, int frames, const std::string& bindings = "",
                const std::string& extra = "") {
    const fs::path dir = fs::path(::testing::TempDir()) / ("controls_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (!bindings.empty()) std::ofstream(dir / "data" / "input_bindings.json") << bindings;
    std::ofstream(dir / "input.txt") << script;
    std::vector<std::string> argv = {"--seed", "5", "--window", "1280x720", "--frames", std::to_string(frames),
                                     "--input", (dir / "input.txt").string()};
    const std::vector<std::string> options = test_support::words(extra);
    argv.insert(argv.end(), options.begin(), options.end());
    const test_support::GameRun run = test_support::runGame(dir, argv, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    GameRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    r.data = dir / "data";
    return r;
}



// A finger put down at `frame` on (x, y) and lifted three frames later.
std::string tap(int frame, const char* x, const char* y) {
    const std::string at = std::string(" 0 ") + x + " " + y + "\n";
    return std::to_string(frame) + " touch down" + at + std::to_string(frame + 3) + " touch up" + at;
}

// Settings at canvas (-158, -41), the panel's Controls button at (-80, -89), Auto-fire at (-22, -38).
const std::string kTapToAutoFire = tap(300, "0.171", "0.652") + tap(340, "0.333", "0.830") + tap(380, "0.454", "0.641");

TEST(ControlsPanelRun, TapsOpenTheControlsAndTurnAutoFireOnInThePlayersBindingsFile) {
    const GameRun r = runGame("autofire", kTapToAutoFire, 420);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Controls: autoFire on\n")) << r.log;
    const std::string saved = readFile(r.data / "input_bindings.json");
    EXPECT_NE(saved.find("\"autoFire\": true"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Fire1\""), std::string::npos) << "the whole bindings are kept beside the switch";

    // The next run starts with the switch on and the same taps turn it off again.
    const GameRun off = runGame("autofire_off", kTapToAutoFire, 420, saved);
    EXPECT_TRUE(off.contains("[info] Controls: autoFire off\n")) << off.log;
    EXPECT_NE(readFile(off.data / "input_bindings.json").find("\"autoFire\": false"), std::string::npos);
}

// A phone has no key to give a binding cell: a finger's tap passes the cells by (they
// wait for no key), so the panel's Back button closes it at the first tap.
TEST(ControlsPanelRun, AFingerStartsNoWaitForAKeyThatAPhoneCannotPress) {
    // Settings, Controls, the keyboard cell of "Move up" at canvas (10, 68), Back at (70, -90).
    const std::string taps = tap(300, "0.171", "0.652") + tap(340, "0.333", "0.830") + tap(380, "0.521", "0.248") +
                             tap(420, "0.646", "0.833");
    const GameRun r = runGame("tap_cancel", taps, 480);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Finger at 667,179 on nothing\n")) << "the cell let the finger pass:\n" << r.log;
    EXPECT_FALSE(r.contains("[info] Controls: rebinding cancelled\n")) << "no wait was started:\n" << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Settings/Controls Menu\n")) << "Back closed the panel:\n" << r.log;
    EXPECT_FALSE(fs::exists(r.data / "input_bindings.json")) << "nothing was bound";
}

// Settings by keys, then a click on its Controls button: the panel opens on "Move up", keyboard.
const std::string kOpenControls = presses(300, {"Down", "Down", "Return"}, 8) +
                                  "340 mouse move 427 597\n342 mouse down left\n344 mouse up left\n";
// "Central gun" (Fire2) is five rows down.
const std::string kToCentralGun = presses(380, {"Down", "Down", "Down", "Down", "Down"}, 8);

TEST(ControlsPanelRun, AKeyBoundToTheCentralGunFiresItInTheFirstLevelAndIsSaved) {
    const GameRun menu = runGame("rebind", kOpenControls + kToCentralGun + press(430, "Return") + press(440, "F") +
                                               press(460, "Escape"), 480);
    EXPECT_EQ(menu.exitCode, 0);
    EXPECT_TRUE(menu.contains("[info] Selected: Canvas/Controls/Fire 2 Keyboard\n")) << menu.log;
    EXPECT_TRUE(menu.contains("[info] Controls: Fire2 keyboard F\n")) << menu.log;
    EXPECT_TRUE(menu.contains("[info] Selected: Canvas/Settings/")) << "Escape after the capture closes the panel";
    const std::string saved = readFile(menu.data / "input_bindings.json");
    std::string error;
    const auto bindings = engine::InputBindings::parse(saved, "saved", error);
    ASSERT_TRUE(bindings.has_value()) << error;
    const engine::InputAction* fire2 = bindings->find("Fire2");
    ASSERT_NE(fire2, nullptr);
    ASSERT_FALSE(fire2->bindings.empty());
    EXPECT_TRUE(fire2->bindings.front() == engine::InputBinding::key(engine::Input::keycodeNamed("F"))) << saved;
    EXPECT_EQ(saved.find("Left Shift"), std::string::npos) << "F took the place of Left Shift\n" << saved;

    // The starter gun is the central weapon: F held shoots down enemies of the first wave.
    std::string play = "200 key down F\n";
    for (int f = 300; f < 3000; f += 150) play += press(f, "Return");  // dialog pages
    const GameRun level = runGame("rebind_level", play, 3000, saved, "--scene Level0");
    EXPECT_EQ(level.exitCode, 0);
    const std::string record = readFile(level.data / "sdt45.kv7");
    EXPECT_EQ(record.find("<NumberOfKills>0<"), std::string::npos) << level.log;
    EXPECT_NE(record.find("<NumberOfKills>"), std::string::npos);
}

TEST(ControlsPanelRun, EscapeCancelsTheCaptureAndKeepsThePanelOpen) {
    const GameRun r = runGame("cancel", kOpenControls + press(380, "Return") + press(400, "Escape") + press(420, "Down"),
                              440);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Controls: rebinding cancelled\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Controls/Move down Keyboard\n")) << "the panel is still open";
    EXPECT_FALSE(r.contains("[info] Controls: Move Vertical")) << r.log;
}

TEST(ControlsPanelRun, AWrongBindingsFileIsReportedTheDefaultsServeAndItIsKeptAsideWhenReplaced) {
    const std::string wrong = R"({"actions": [{"name": "Fire1", "type": "button", "bindings": [{"key": "Nope"}]}]})";
    // The defaults work (Return opens Settings, Down moves) and a change writes a good file.
    const GameRun r = runGame("wrong", kOpenControls + press(380, "Return") + press(400, "I"), 420, wrong);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[error] Input bindings: " + (r.data / "input_bindings.json").string() +
                           ", action \"Fire1\", field \"bindings\" entry 0, field \"key\": unknown key name \"Nope\"\n"))
        << r.log;
    EXPECT_TRUE(r.contains("[warning] Input bindings: using the default bindings\n"));
    EXPECT_TRUE(r.contains("[info] Controls: Move Vertical + keyboard I\n")) << r.log;
    EXPECT_EQ(readFile(r.data / "input_bindings.json.bad"), wrong);
    EXPECT_NE(readFile(r.data / "input_bindings.json").find("\"positiveKey\": \"I\""), std::string::npos);
}

}  // namespace
