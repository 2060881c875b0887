// build/game --input FILE: the script is checked before the first frame and its
// events reach the game through SDL's queue and the platform's event pump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct ScriptedRun {
    int exitCode;
    std::string log, console;
};

// Runs the game headless with `script` as its input file.
ScriptedRun runScripted(const std::string& name, const std::string& script, std::vector<std::string> args) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("scripted_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "run.input") << script;
    args.insert(args.begin(), {"--input", (dir / "run.input").string()});
    const test_support::GameRun run = test_support::runGame(dir, args);
    ScriptedRun r{run.exitCode, run.log, run.output};
    fs::remove_all(dir);
    return r;
}

}  // namespace

TEST(ScriptedInputRun, ABadLineStopsTheRunBeforeTheFirstFrameWithItsLineNumber) {
    const ScriptedRun r = runScripted("bad", "# a run\n0 key down Space\n\n3 key down Spacebar\n", {"--frames", "10"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.console.find("run.input:4: unknown key name \"Spacebar\""), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("Game ended"), std::string::npos) << "no frame ran:\n" << r.console;
}

TEST(ScriptedInputRun, AMissingScriptIsAnErrorToo) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("scripted_missing_" + std::to_string(::getpid()));
    EXPECT_EQ(test_support::runGame(dir, {"--frames", "1", "--input", "/nonexistent/run.input"}).exitCode, 2);
    fs::remove_all(dir);
}

TEST(ScriptedInputRun, PadAndQuitTravelThroughTheEventPump) {
    const ScriptedRun r = runScripted("pad",
                              "2 pad connect\n"
                              "5 pad button down a\n"
                              "8 pad disconnect\n"
                              "12 quit\n",
                              {"--frames", "600"});
    EXPECT_EQ(r.exitCode, 0) << r.console;
    EXPECT_NE(r.log.find("Input: controller connected: Virtual Controller"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Input: controller disconnected: Virtual Controller"), std::string::npos) << r.log;
    // Frames 0 to 12 ran: the quit event of frame 12 ends the run through the quit path.
    EXPECT_NE(r.log.find("Game ended after 13 frames"), std::string::npos) << r.log;
}

TEST(ScriptedInputRun, LosingWindowFocusPausesTheApplicationWhichSaves) {
    // The save files are read at frame 2 (one physics step after the start); the
    // focus is lost at frame 60, so the save there is the pause's, not the quit's.
    const ScriptedRun r = runScripted("focus",
                              "60 window focus lost\n"
                              "70 window focus gained\n"
                              "80 quit\n",
                              {"--frames", "600"});
    EXPECT_EQ(r.exitCode, 0) << r.console;
    const std::size_t loaded = r.log.find("Loading Data...");
    const std::size_t pauseSave = r.log.find("//ДАННЫЕ СОХРАНЕНЫ...", loaded);
    ASSERT_NE(loaded, std::string::npos) << r.log;
    ASSERT_NE(pauseSave, std::string::npos) << r.log;
    const std::size_t quitSave = r.log.find("//ДАННЫЕ СОХРАНЕНЫ...", pauseSave + 1);
    EXPECT_NE(quitSave, std::string::npos) << "the quit saves once more:\n" << r.log;
    EXPECT_EQ(r.log.find("//ДАННЫЕ СОХРАНЕНЫ...", quitSave + 1), std::string::npos) << "focus gained does not save";
    EXPECT_NE(r.log.find("Game ended after 81 frames"), std::string::npos) << r.log;
}
