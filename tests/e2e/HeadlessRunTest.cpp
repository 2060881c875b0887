// Runs the real game binary headless and reads what it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode;
    std::string log;
};

// The log is read only after the command has ended; if the game wrote none, `log` comes back empty
// and the exit code still tells the outcome.
GameRun runGame(const std::string& args, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path log = dir / "game.log";
    const std::string cmd = std::string(GAME_EXECUTABLE) + " --headless --data-dir " + (dir / "data").string() +
                            " --log " + log.string() + " " + args + " > " + (dir / "stderr.txt").string() + " 2>&1";
    // std::system gives a wait status, not the exit code: an exit with 2 arrives as 512 on Linux,
    // so it is unpacked below.
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

// The process id keeps test processes running side by side apart. The folder is only cleared here;
// runGame creates it.
fs::path tempDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / ("e2e_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

}  // namespace

TEST(HeadlessRun, SixHundredFramesExitCleanlyAndWriteTheLog) {
    const fs::path dir = tempDir("frames");
    const GameRun r = runGame("--frames 600 --seed 1", dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("[info] "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("600 frames"), std::string::npos) << r.log;
    // runGame makes `dir` but not `data` inside it, so the folder can only come from the game.
    EXPECT_TRUE(fs::is_directory(dir / "data")) << "the data folder is made";
    fs::remove_all(dir);
}

TEST(HeadlessRun, BadOptionsExitWithCodeTwo) {
    const fs::path dir = tempDir("badopt");
    EXPECT_EQ(runGame("--frames nine", dir).exitCode, 2);
    EXPECT_EQ(runGame("--no-such-option", dir).exitCode, 2);
    fs::remove_all(dir);
}
