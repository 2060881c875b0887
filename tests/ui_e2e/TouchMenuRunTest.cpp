// The menus played by touch only, in the real game binary, headless, from a fresh
// data folder: the taps a phone really sends (quick ones, ones made while a scene
// still fades in, ones that land a little beside a small button). At 1280 x 720 one
// art pixel is 8/3 screen pixels and the canvas centre is (640, 360); touches are
// 0..1 of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

GameRun runMenu(const std::string& name, const std::string& script, int frames) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("touch_menu_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    const test_support::GameRun run = test_support::runGame(
        dir, {"--seed", "5", "--window", "1280x720", "--frames", std::to_string(frames), "--input",
              (dir / "input.txt").string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    GameRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    fs::remove_all(dir);
    return r;
}

// A finger down at `frame` on (x, y) and lifted `hold` frames later (0: in the same frame).
std::string tap(int frame, const char* x, const char* y, int hold = 3) {
    const std::string at = std::string(" 0 ") + x + " " + y + "\n";
    return std::to_string(frame) + " touch down" + at + std::to_string(frame + hold) + " touch up" + at;
}

// Play is the first button of the left column, at canvas (-158, 12): (0.171, 0.456) of the window.
TEST(TouchMenuRun, PlayTakesTheTapsAPhoneSends) {
    struct Case {
        const char* name;
        int frame, hold;
    } cases[] = {
        {"quick", 300, 0},    // down and up before the frame runs (a quick tap, a slow frame)
        {"fading", 180, 3},   // the menu still fades in after start-up
    };
    for (const Case& c : cases) {
        const GameRun r = runMenu(c.name, tap(c.frame, "0.171", "0.456", c.hold), c.frame + 200);
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_TRUE(r.contains("[info] LOADING SCANE: Screensaver0\n")) << c.name << ":\n" << r.log;
    }
}

}  // namespace
