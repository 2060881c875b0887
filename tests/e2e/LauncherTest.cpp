// The tests' one launcher (tests/support/GameProcess.h): arguments reach the game as
// given, its two outputs go where they are asked, and its end is told as an exit
// code or as the signal that ended it.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;
using test_support::Launch;
using test_support::readFile;

TEST(Launcher, OutputsGoToTheirFilesAndTheEndIsACodeOrASignal) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("launcher \"x\" " + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // --help prints to standard output; a bad option says so on standard error.
    const test_support::Ended help = test_support::run({{GAME_EXECUTABLE, "--help"}, dir / "out.txt", dir / "err.txt"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.signal, 0);
    EXPECT_NE(readFile(dir / "out.txt").find("--headless"), std::string::npos) << readFile(dir / "out.txt");
    const test_support::Ended bad =
        test_support::run({{GAME_EXECUTABLE, "--frames", "nine; touch " + (dir / "shell").string()}, dir / "out.txt",
                           dir / "err.txt"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(readFile(dir / "err.txt"), "") << "the complaint goes to standard error";
    EXPECT_FALSE(fs::exists(dir / "shell")) << "no shell read the argument";

    // A run killed before its end.
    test_support::Process running({{GAME_EXECUTABLE, "--headless", "--frames", "100000000", "--data-dir",
                                    (dir / "data").string()},
                                   dir / "run.txt", dir / "run.txt"});
    ASSERT_TRUE(running.started());
    const test_support::Ended killed = running.kill(SIGKILL);
    EXPECT_EQ(killed.code, -1);
    EXPECT_EQ(killed.signal, SIGKILL);

    const test_support::Ended missing = test_support::run({{(dir / "no-such-program").string()}});
    EXPECT_EQ(missing.code, -1);
    EXPECT_NE(missing.why.find("no-such-program"), std::string::npos) << missing.why;
    fs::remove_all(dir);
}
