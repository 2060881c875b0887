// Recording a run and playing it back, in the real game binary headless: a scripted
// run of the first level recorded with --record and replayed with --input gives
// the same saved record and the same log; a replay under another seed or by
// another build says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    std::string saved;   // the main save file
    std::string record;  // the UTF-8 copy of the record
};

GameRun runGame(const fs::path& dir, std::vector<std::string> args) {
    fs::remove_all(dir / "data");
    args.insert(args.begin(), {"--scene", "Level0", "--window", "480x270"});
    const test_support::GameRun run = test_support::runGame(dir, args);
    GameRun r;
    r.exitCode = run.exitCode;
    r.log = run.log;
    r.saved = readFile(dir / "data" / "sd45.kv7");
    r.record = readFile(dir / "data" / "sdt45.kv7");
    return r;
}

// The log without the lines that name files of the run.
std::string gameLines(const std::string& log) {
    std::stringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("data folder") == std::string::npos && line.rfind("[info] Replay: ", 0) != 0 &&
            line.rfind("[info] Recording written", 0) != 0)
            out += line + "\n";
    return out;
}

// Every kind of device: the central gun held on a key, dialog pages turned, the
// touch stick, a pad's stick and button and the mouse's right button.
const char* const kPlay =
    "200 key down Left Shift\n"
    "300 key down Return\n302 key up Return\n"
    "450 key down Return\n452 key up Return\n"
    "500 touch down 0 0.15 0.7\n505 touch move 0 0.25 0.62\n600 touch up 0 0.25 0.62\n"
    "620 pad connect\n630 pad axis leftx -0.8\n700 pad axis leftx 0\n710 pad button down a\n800 pad button up a\n"
    "820 mouse move 300 200\n830 mouse down right\n900 mouse up right\n"
    "950 key down Return\n952 key up Return\n"
    "1100 key down Return\n1102 key up Return\n";

class ReplayRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::path(::testing::TempDir()) / ("replay_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "play.txt") << kPlay;
        original_ = runGame(dir_ / "original", {"--seed", "11", "--frames", "2700", "--input", (dir_ / "play.txt").string(),
                                                    "--record", (dir_ / "run.replay").string()});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static std::string recording() { return readFile(dir_ / "run.replay"); }

    static inline fs::path dir_;
    static inline GameRun original_;
};

TEST_F(ReplayRun, TheReplayOfARecordedRunGivesTheSameRecordAndTheSameLog) {
    ASSERT_EQ(original_.exitCode, 0) << original_.log;
    ASSERT_NE(original_.log.find("[info] Recording written to "), std::string::npos) << original_.log;
    const std::string rec = recording();
    EXPECT_EQ(rec.rfind("# replay seed=11 frame-time=0.0166666675 build=", 0), 0u) << rec;
    EXPECT_NE(rec.find("\n2699 quit\n"), std::string::npos) << "the replay ends where the run ended";
    EXPECT_EQ(original_.record.find("<NumberOfKills>0<"), std::string::npos) << "the run shot something down";

    // No seed and no frame count given: the recording brings them.
    const GameRun replay = runGame(dir_ / "replay", {"--input", (dir_ / "run.replay").string()});
    EXPECT_EQ(replay.exitCode, 0);
    EXPECT_EQ(replay.saved, original_.saved);
    EXPECT_EQ(replay.record, original_.record);
    EXPECT_EQ(gameLines(replay.log), gameLines(original_.log));
    EXPECT_NE(replay.log.find("[info] Replay: " + (dir_ / "run.replay").string() + " (seed 11, frame time "),
              std::string::npos) << replay.log;
    EXPECT_EQ(replay.log.find("[warning] Replay"), std::string::npos) << replay.log;
}

TEST_F(ReplayRun, AReplayUnderAnotherSeedOrByAnotherBuildSaysSo) {
    ASSERT_EQ(original_.exitCode, 0);
    const GameRun seeded = runGame(dir_ / "seeded", {"--seed", "12", "--frames", "10", "--input", (dir_ / "run.replay").string()});
    EXPECT_NE(seeded.log.find("[warning] Replay: " + (dir_ / "run.replay").string() +
                              " was recorded with seed 11, this run has seed 12: it will not play the same\n"),
              std::string::npos) << seeded.log;

    std::string other = recording();
    const auto build = other.find("build=");
    ASSERT_NE(build, std::string::npos);
    other.replace(build, other.find('\n') - build, "build=0123abcd");
    std::ofstream(dir_ / "other.replay") << other;
    const GameRun built = runGame(dir_ / "built", {"--frames", "10", "--input", (dir_ / "other.replay").string()});
    EXPECT_NE(built.log.find(" was recorded by build 0123abcd, this is build "), std::string::npos) << built.log;
    EXPECT_NE(built.log.find(": it may play differently\n"), std::string::npos);
    EXPECT_EQ(built.log.find("with seed"), std::string::npos) << "the seed came from the recording";
}

}  // namespace

TEST(ReplayRecording, AFileThatCannotBeMadeStopsTheRunBeforeItStarts) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("record_fail_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const GameRun r = runGame(dir, {"--frames", "5", "--record", (dir / "no" / "such" / "folder" / "run.replay").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.log.find("[error] Recording: " + (dir / "no" / "such" / "folder" / "run.replay").string() +
                         ": cannot be written\n"),
              std::string::npos) << r.log;
    fs::remove_all(dir);
}
