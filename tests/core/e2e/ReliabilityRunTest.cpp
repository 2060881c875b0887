// The real game, headless, when it is killed right after a change, started twice on
// one data folder, or given a folder with what earlier runs and other users left.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::Launch;
using test_support::Process;
using test_support::readFile;
using test_support::waitForText;

constexpr const char* kSaved = "[info] //ДАННЫЕ СОХРАНЕНЫ...";

class ReliabilityRun : public ::testing::Test {
protected:
    fs::path dir, data;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / ("reliability_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The game on the test's data folder, its log NAME.log and its output NAME.out; `args`
    // are fixed options (no paths), `script` its scripted input when given.
    Launch game(const std::string& args, const std::string& name = "game", const std::string& script = "") {
        Launch l{{GAME_EXECUTABLE, "--headless", "--seed", "5", "--window", "1280x720", "--data-dir", data.string(),
                  "--log", (dir / (name + ".log")).string()},
                 dir / (name + ".out"),
                 dir / (name + ".out")};
        const std::vector<std::string> options = test_support::words(args);
        l.argv.insert(l.argv.end(), options.begin(), options.end());
        if (!script.empty()) {
            std::ofstream(dir / (name + ".input")) << script;
            l.argv.insert(l.argv.end(), {"--input", (dir / (name + ".input")).string()});
        }
        return l;
    }
    int run(const std::string& args, const std::string& name = "game", const std::string& script = "") {
        return test_support::run(game(args, name, script)).code;
    }
    std::string log(const std::string& name = "game") const { return readFile(dir / (name + ".log")); }
    // A field of the UTF-8 save file.
    std::string saved(const std::string& field) const {
        const std::string s = readFile(data / "sdt45.kv7");
        const std::string open = "<" + field + ">", close = "</" + field + ">";
        const auto a = s.find(open);
        if (a == std::string::npos) return "";
        return s.substr(a + open.size(), s.find(close, a) - a - open.size());
    }
    // Replaces text in all three save files, in each file's own encoding.
    void edit(const std::string& from, const std::string& to) {
        for (const char* name : {"sd45.kv7", "sda45.kv7", "sdt45.kv7"}) {
            const bool utf16 = std::string(name) != "sdt45.kv7";
            const auto enc = [utf16](const std::string& a) {
                if (!utf16) return a;
                std::string out;
                for (char c : a) out += std::string(1, '\0') + c;
                return out;
            };
            std::string s = readFile(data / name);
            const auto at = s.find(enc(from));
            ASSERT_NE(at, std::string::npos) << name << ": " << from;
            s.replace(at, enc(from).size(), enc(to));
            std::ofstream(data / name, std::ios::binary | std::ios::trunc) << s;
        }
    }
};

}  // namespace

// The record is written as soon as the level is won: a kill a moment later keeps it.
TEST_F(ReliabilityRun, AWonLevelSurvivesAKillRightAfterIt) {
    Process running(game("--scene LevelTest --frames 100000"));
    ASSERT_TRUE(waitForText(dir / "game.log", "[info] Saving after a level won", kSaved)) << log();
    EXPECT_EQ(running.kill(SIGKILL).signal, SIGKILL);
    EXPECT_EQ(saved("activeLevel"), "1") << log();
    // The next run loads the level reached.
    ASSERT_EQ(run("--frames 5", "again"), 0);
    EXPECT_NE(log("again").find("Active Chapter: 0, Active Level: 1"), std::string::npos) << log("again");
}

// A purchase in the store is saved at once: killed right after, the next run owns the item.
TEST_F(ReliabilityRun, APurchaseSurvivesAKillRightAfterIt) {
    ASSERT_EQ(run("--frames 5", "fresh"), 0);
    const std::string score = saved("PlayerScore");
    edit("<PlayerScore>" + score + "</PlayerScore>", "<PlayerScore>5000</PlayerScore>");
    edit("<PlayerLevel>" + saved("PlayerLevel") + "</PlayerLevel>", "<PlayerLevel>60</PlayerLevel>");
    // The store (one down from Play), the next page, its first card, Buy.
    const auto click = [](int frame, int x, int y) {
        return std::to_string(frame) + " mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 1) + " mouse down left\n" + std::to_string(frame + 3) + " mouse up left\n";
    };
    const std::string script = test_support::press(300, "Down") + test_support::press(310, "Return") +
                               click(350, 640 + 122 * 8 / 3, 360 + 76 * 8 / 3) + click(370, 640 + 72 * 8 / 3, 360 - 56 * 8 / 3) +
                               test_support::press(420, "Return");
    Process running(game("--frames 100000", "game", script));
    ASSERT_TRUE(waitForText(dir / "game.log", "[info] Saving after a purchase", kSaved)) << log();
    EXPECT_EQ(running.kill(SIGKILL).signal, SIGKILL);
    const int left = std::atoi(saved("PlayerScore").c_str());
    EXPECT_LT(left, 5000) << "the price is paid in the saved record";
    EXPECT_GT(left, 0);
    ASSERT_EQ(run("--frames 5", "again"), 0);
    EXPECT_NE(log("again").find("Player Score: " + std::to_string(left)), std::string::npos) << log("again");
}

// A second game on the folder says so and ends without touching it; once the first is
// gone (killed, its lock file left behind) the folder is free again.
TEST_F(ReliabilityRun, ASecondGameOnTheDataFolderEndsAndAKilledOneDoesNotBlock) {
    Process first(game("--frames 100000", "first"));
    ASSERT_TRUE(waitForText(dir / "first.log", "[info] LOADED SCENE: MainMenu")) << log("first");
    const auto before = fs::last_write_time(data / "game.lock");
    EXPECT_EQ(run("--frames 5", "second"), 3);
    const std::string second = log("second");
    EXPECT_NE(second.find("[error] The game is already running: another game is running on the data folder \"" +
                          data.string() + "\" (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("Loading Data..."), std::string::npos) << "the second game read nothing";
    EXPECT_FALSE(fs::exists(data / "sd45.kv7")) << "and wrote nothing";
    EXPECT_EQ(fs::last_write_time(data / "game.lock"), before);

    EXPECT_EQ(first.kill(SIGKILL).signal, SIGKILL);
    ASSERT_TRUE(fs::exists(data / "game.lock"));
    EXPECT_EQ(run("--frames 5", "third"), 0) << log("third");
    EXPECT_NE(log("third").find(kSaved), std::string::npos);
}

// What writers left behind never blocks a save: a folder standing at the old temporary
// name, and stale temporary files, which the next start removes.
TEST_F(ReliabilityRun, LeftoversOfEarlierWritersNeitherBlockNorStay) {
    fs::create_directories(data / "sd45.kv7.tmp");
    std::ofstream(data / "achievements.txt.tmp") << "newbie\t100\n";
    std::ofstream(data / "sda45.kv7.tmp-4242-7") << "half a save";
    std::ofstream(data / "notes.txt") << "the player's own";
    ASSERT_EQ(run("--frames 5"), 0) << log();
    EXPECT_NE(log().find(kSaved), std::string::npos) << log();
    EXPECT_FALSE(fs::exists(data / "achievements.txt.tmp"));
    EXPECT_FALSE(fs::exists(data / "sda45.kv7.tmp-4242-7"));
    EXPECT_TRUE(fs::is_directory(data / "sd45.kv7.tmp")) << "a folder is not the game's to remove";
    EXPECT_TRUE(fs::exists(data / "notes.txt"));
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A save file the player may not open is no damaged file: it stays as it is, nothing
// is saved over it, and the run says so (and ends with exit code 1, its progress unsaved).
TEST_F(ReliabilityRun, ASaveThatCannotBeOpenedIsLeftAloneAndNothingIsSaved) {
    ASSERT_EQ(run("--frames 5", "fresh"), 0);
    const std::string before = readFile(data / "sd45.kv7");
    fs::permissions(data / "sd45.kv7", fs::perms::none);
    fs::permissions(data / "sda45.kv7", fs::perms::none);
    // The superuser reads any file: the game then runs as nobody, on a folder of nobody's.
    Launch asPlayer = game("--frames 5");
    if (::geteuid() == 0) {
        ASSERT_EQ(test_support::run({{"chown", "-R", "65534:65534", dir.string()}}).code, 0);
        asPlayer.argv.insert(asPlayer.argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    EXPECT_EQ(test_support::run(asPlayer).code, 1);
    const std::string text = log();
    EXPECT_NE(text.find("[error] Save file \"" + (data / "sd45.kv7").string() +
                        "\" cannot be opened: Permission denied. It is left as it is, and this run does not save"),
              std::string::npos)
        << text << readFile(dir / "game.out");
    EXPECT_NE(text.find("[warning] Progress not saved: \""), std::string::npos) << text;
    EXPECT_EQ(text.find("kept as"), std::string::npos) << "nothing is moved aside as damaged";
    EXPECT_EQ(text.find(kSaved), std::string::npos);
    fs::permissions(data / "sd45.kv7", fs::perms::owner_read);
    EXPECT_EQ(readFile(data / "sd45.kv7"), before);
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}
