// build/autoplay end to end: it plays the first level of the first chapter with a
// fixed seed through the game, and what it prints agrees with the record the game
// saved and the log it wrote; the strong kit dresses the dearest weapons; the store
// kit's chain buys as it goes and the curve and tables are written per difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct BotRun {
    int exitCode = -1;
    std::string out;
    fs::path dir;
};

BotRun runBot(const std::string& name, const std::string& args) {
    BotRun r;
    r.dir = fs::path(::testing::TempDir()) / ("autoplay_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    test_support::Launch launch{{AUTOPLAY_EXECUTABLE, "--runs", "--keep", (r.dir / "runs").string()},
                                r.dir / "out.txt", r.dir / "out.txt"};
    const std::vector<std::string> options = test_support::words(args);
    launch.argv.insert(launch.argv.end(), options.begin(), options.end());
    r.exitCode = test_support::run(launch).code;
    r.out = readFile(r.dir / "out.txt");
    return r;
}

// A whole number of the record in the UTF-8 save file, -1 when it is not there.
long savedNumber(const fs::path& data, const std::string& field) {
    const std::string s = readFile(data / "sdt45.kv7");
    const auto at = s.find("<" + field + ">");
    return at == std::string::npos ? -1 : std::atol(s.c_str() + at + field.size() + 2);
}

double savedDecimal(const fs::path& data, const std::string& field) {
    const std::string s = readFile(data / "sdt45.kv7");
    const auto at = s.find("<" + field + ">");
    return at == std::string::npos ? -1 : std::atof(s.c_str() + at + field.size() + 2);
}

// The log line of each weapon slot's dearest weapon in the store catalogue, read from
// the data, and the player level the store asks for the dearest of them.
std::vector<std::string> dearestWeaponLines(int& level) {
    const nlohmann::json scene = nlohmann::json::parse(readFile(fs::path(GAME_SOURCE_DIR) / "assets/scenes/StartScane.json"),
                                                       nullptr, true, true);
    std::map<std::string, std::pair<int, std::string>> best;  // slot: price, name
    std::map<std::string, int> levels;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "GameManager")
                for (const auto& w : c["fields"]["_itemsWeapons"]) {
                    const std::string slot = w["_Type"];
                    const int price = w["_Price"];
                    if (!best.count(slot) || price > best[slot].first) {
                        best[slot] = {price, w["_Name"]};
                        levels[slot] = w["_Level"];
                    }
                }
    std::vector<std::string> lines;
    level = 0;
    for (const auto& [slot, l] : levels) level = std::max(level, l);
    for (const auto& [slot, letter] : std::map<std::string, std::string>{{"Central", "C"}, {"Lateral", "L"}, {"Extreme", "E"}})
        if (best.count(slot)) lines.push_back("Spawn Weapon Player " + letter + ": " + best[slot].second + "\n");
    return lines;
}

}  // namespace

TEST(AutoplayRun, FirstLevelRunsToAResultThatMatchesTheSavedRecord) {
    const BotRun r = runBot("level1", "--chapter 1 --level 1 --seeds 1 --first-seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    char result[8] = {};
    int kills = -1, damage = -1;
    double seconds = -1;
    const auto line = r.out.find("run Normal chapter 1 level 1 seed 3: ");
    ASSERT_NE(line, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + line, "run Normal chapter 1 level 1 seed 3: %4[a-z], kills %d, damage %d, %lf s",
                          result, &kills, &damage, &seconds),
              4)
        << r.out;
    const bool won = std::string(result) == "won";
    EXPECT_TRUE(won || std::string(result) == "lost") << r.out;
    EXPECT_NE(r.out.find(won ? "1        1      1/1" : "1        1      0/1"), std::string::npos) << r.out;

    const fs::path run = r.dir / "runs" / "c1_l1_start_normal" / "seed3";
    const std::string log = readFile(run / "game.log");
    EXPECT_NE(log.find("LOADED SCENE: Level0"), std::string::npos) << log;
    EXPECT_NE(log.find(won ? "[info] Victory\n" : "[info] Defeat\n"), std::string::npos);
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    // The record started fresh at the first level: its counters are this level's.
    EXPECT_EQ(savedNumber(run / "data", "activeChapter"), 0);
    EXPECT_EQ(savedNumber(run / "data", "activeLevel"), won ? 1 : 0);
    EXPECT_EQ(savedNumber(run / "data", "NumberOfKills"), kills);
    EXPECT_GT(kills, 0);
    EXPECT_GE(damage, 0);
    EXPECT_LE(damage, won ? 99 : 100) << "more than the ship's hit points";
    // The record's game time (minutes) covers the level's and the start-up's few seconds.
    const double minutes = savedDecimal(run / "data", "GameTime");
    EXPECT_GT(seconds, 10);
    EXPECT_GE(minutes * 60, seconds - 0.1);
    EXPECT_LT(minutes * 60, seconds + 20);
    fs::remove_all(r.dir);
}

TEST(AutoplayRun, TheStrongKitWearsTheDearestWeaponOfEachSlot) {
    const BotRun r = runBot("strong", "--chapter 1 --level 1 --seeds 1 --kit strong --time-limit 5");
    EXPECT_NE(r.out.find("difficulty Normal, kit strong, 1 seed from 1"), std::string::npos) << r.out;
    const std::string log = readFile(r.dir / "runs" / "c1_l1_strong_normal" / "seed1" / "game.log");
    int level = -1;
    const std::vector<std::string> lines = dearestWeaponLines(level);
    EXPECT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    // Bought in the store: from the level it sells them at, paid for out of the record's score.
    const fs::path data = r.dir / "runs" / "c1_l1_strong_normal" / "record";
    EXPECT_EQ(savedNumber(data, "PlayerLevel"), level);
    EXPECT_GE(savedNumber(data, "PlayerScore"), 0);
    EXPECT_LT(savedNumber(data, "PlayerScore"), 400) << "the weapons were paid for";
    EXPECT_EQ(log.find("ITEM_GUN_FAST\n"), std::string::npos) << "the starter gun is off";
    EXPECT_NE(r.out.find("time limit"), std::string::npos) << "five seconds end no level: " << r.out;
    fs::remove_all(r.dir);
}

TEST(AutoplayRun, TheStoreKitsChainBuysAsItGoesAndTheCurveHasALinePerDifficulty) {
    const BotRun r = runBot("store", "--chapter 1 --level 2 --seeds 1 --kit store --difficulty all --tries 1 --out " +
                                         (fs::path(::testing::TempDir()) / ("autoplay_curve_" + std::to_string(::getpid()))).string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const fs::path out = fs::path(::testing::TempDir()) / ("autoplay_curve_" + std::to_string(::getpid()));
    for (const char* d : {"Easy", "Normal", "Hard"}) {
        SCOPED_TRACE(d);
        // From the new game on: the first level is bought for and played before the second.
        const auto bought = r.out.find(std::string(d) + " 1-1: bought ");
        const auto tried = r.out.find(std::string(d) + " 1-1: try 1 ");
        const auto second = r.out.find(std::string(d) + " 1-2: bought ");
        ASSERT_NE(bought, std::string::npos) << r.out;
        EXPECT_LT(bought, tried);
        EXPECT_LT(tried, second);
        EXPECT_NE(r.out.find("difficulty " + std::string(d) + ", kit store, 1 seed from 1"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("run " + std::string(d) + " chapter 1 level 2 seed 1: "), std::string::npos) << r.out;
    }
    // The second level's record is the chain's after the first: what it earned, less what it bought.
    for (const char* d : {"easy", "normal", "hard"}) {
        const fs::path record = r.dir / "runs" / ("c1_l2_store_" + std::string(d)) / "record";
        EXPECT_EQ(savedNumber(record, "activeLevel"), 1) << d;
        EXPECT_GT(savedNumber(record, "NumberOfKills"), 0) << d;
    }
    EXPECT_NE(readFile(r.dir / "runs" / "c1_l2_store_hard" / "record" / "sdt45.kv7").find("<Difficulty>Hard</Difficulty>"),
              std::string::npos);
    const std::string svg = readFile(out / "curve.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u) << svg.substr(0, 200);
    for (const char* d : {"Easy", "Normal", "Hard"}) EXPECT_NE(svg.find(std::string(">") + d + "</text>"), std::string::npos) << d;
    std::size_t lines = 0;
    for (std::size_t a = 0; (a = svg.find("<polyline", a)) != std::string::npos; ++a) ++lines;
    EXPECT_EQ(lines, 6u) << "win rate and damage, three difficulties";
    EXPECT_NE(readFile(out / "table-easy.md").find("| 1-2 | "), std::string::npos);
    EXPECT_NE(readFile(out / "tables.md").find("### Hard"), std::string::npos);
    fs::remove_all(r.dir);
    fs::remove_all(out);
}
