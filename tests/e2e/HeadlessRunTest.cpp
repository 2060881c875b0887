// Runs the real game binary headless and reads what it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::GameRun;
using test_support::runGame;

// Name and process number together keep tests, and test programs running at the same time, in
// separate folders. Leftovers are deleted, and the returned path does not exist yet.
fs::path tempDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / ("e2e_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

}  // namespace

TEST(HeadlessRun, SixHundredFramesExitCleanlyAndWriteTheLog) {
    const fs::path dir = tempDir("frames");
    const GameRun r = runGame(dir, {"--frames", "600", "--seed", "1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("[info] "), std::string::npos) << r.log;
    // Exit code 0 alone would also fit a run that quit early; the frame count in the log rules
    // that out.
    EXPECT_NE(r.log.find("600 frames"), std::string::npos) << r.log;
    EXPECT_TRUE(fs::is_directory(dir / "data")) << "the data folder is made";
    fs::remove_all(dir);
}

// A value that is no number and an unknown option both give 2, apart from the 1 of a failed save
// at quit.
TEST(HeadlessRun, BadOptionsExitWithCodeTwo) {
    const fs::path dir = tempDir("badopt");
    EXPECT_EQ(runGame(dir, {"--frames", "nine"}).exitCode, 2);
    EXPECT_EQ(runGame(dir, {"--no-such-option"}).exitCode, 2);
    fs::remove_all(dir);
}
