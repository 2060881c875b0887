// The controls panel of the main menu in the real game binary, headless, from a
// fresh data folder: reached and changed by taps alone, its switches are kept in
// the player's bindings file in the data folder. At 1280 x 720 one art pixel is
// 8/3 screen pixels and the canvas centre is (640, 360); touches are 0..1 of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;
using test_support::runCommand;

struct GameRun {
    int exitCode = -1;
    std::string log;
    fs::path data;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

// `bindings`, when given, is the player's bindings file the run starts with.
GameRun runGame(const std::string& name, const std::string& script, int frames, const std::string& bindings = "") {
    const fs::path dir = fs::path(::testing::TempDir()) / ("controls_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (!bindings.empty()) std::ofstream(dir / "data" / "input_bindings.json") << bindings;
    std::ofstream(dir / "input.txt") << script;
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + GAME_EXECUTABLE +
                            " --headless --seed 5 --window 1280x720 --frames " + std::to_string(frames) +
                            " --data-dir " + (dir / "data").string() + " --log " + (dir / "game.log").string() +
                            " --input " + (dir / "input.txt").string() + " > " + (dir / "stderr.txt").string() + " 2>&1";
    GameRun r;
    r.exitCode = runCommand(cmd);
    r.log = readFile(dir / "game.log");
    r.data = dir / "data";
    return r;
}

// A finger put down at `frame` on (x, y) and lifted three frames later.
std::string tap(int frame, const char* x, const char* y) {
    const std::string at = std::string(" 0 ") + x + " " + y + "\n";
    return std::to_string(frame) + " touch down" + at + std::to_string(frame + 3) + " touch up" + at;
}

// Settings at canvas (-158, -32), the panel's Controls button at (-80, -70), Auto-fire at (-22, -38).
const std::string kTapToAutoFire = tap(300, "0.171", "0.618") + tap(340, "0.334", "0.760") + tap(380, "0.454", "0.641");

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

}  // namespace
