// Whole levels in the real game binary, headless: a defeat in the first level of
// the chapter, and a won test level that moves the saved record on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::runCommand;
using test_support::readFile;

// Error lines of the level's own parts (the scene, spawn manager, menus and dialogs).
std::string levelErrors(const std::string& log) {
    std::stringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("[error]", 0) == 0)
            for (const char* part : {"Level", "SpawnManager", "Dialogs", "UIMenu", "UIManager", "OpenWorld", "scenes/"})
                if (line.find(part) != std::string::npos) {
                    out += line + "\n";
                    break;
                }
    return out;
}

struct GameRun {
    int exitCode;
    std::string log;
    fs::path data;
};

GameRun runGame(const std::string& name, const std::string& args, const std::string& script = "") {
    const fs::path dir = fs::path(::testing::TempDir()) / ("level_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = std::string(GAME_EXECUTABLE) + " --headless --seed 3 --window 480x270 --data-dir " + (dir / "data").string() +
                      " --log " + (dir / "game.log").string() + " " + args;
    if (!script.empty()) {
        std::ofstream(dir / "input.txt") << script;
        cmd += " --input " + (dir / "input.txt").string();
    }
    cmd += " > " + (dir / "stderr.txt").string() + " 2>&1";
    const int exitCode = runCommand(cmd);
    return {exitCode, readFile(dir / "game.log"), dir / "data"};
}

// A whole number of the record in the UTF-8 save file, -1 when it is not there.
int savedNumber(const fs::path& data, const std::string& field) {
    const std::string s = readFile(data / "sdt45.kv7");
    const std::string tag = "<" + field + ">";
    const auto at = s.find(tag);
    if (at == std::string::npos) return -1;
    return std::atoi(s.c_str() + at + tag.size());
}

int savedActiveLevel(const fs::path& data) { return savedNumber(data, "activeLevel"); }

// Presses Return now and then: the only input, to turn the pages of the level's dialogs.
std::string pageTurns(int from, int to, int every) {
    std::string s = "# confirms dialog pages, nothing else\n";
    for (int f = from; f < to; f += every)
        s += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
    return s;
}

TEST(LevelRun, WithoutPlayingTheFirstLevelIsLostAndTheRecordStays) {
    const GameRun r = runGame("defeat", "--scene Level0 --frames 12000", pageTurns(300, 2400, 150));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("LOADED SCENE: Level0"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("[info] Defeat\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("[info] Victory\n"), std::string::npos);
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedActiveLevel(r.data), 0);
}

TEST(LevelRun, HeldFireKillsEnemiesOfTheFirstWave) {
    // The starter gun is the central weapon, on "Fire2" (Left Shift); the ship stays in the middle.
    const GameRun r = runGame("fire", "--scene Level0 --frames 3000", "200 key down Left Shift\n" + pageTurns(300, 3000, 150));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("Spawn Weapon Player C: ITEM_GUN_FAST"), std::string::npos) << r.log;
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_GE(savedNumber(r.data, "NumberOfKills"), 1) << r.log;
    EXPECT_GT(savedNumber(r.data, "PlayerScore"), 100);  // the starter score, before any kill
}

TEST(LevelRun, AWonLevelIsLoggedAndTheSavedRecordMovesOn) {
    const GameRun r = runGame("victory", "--scene LevelTest --frames 2400");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("[info] Victory\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("[info] Defeat\n"), std::string::npos);
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(savedActiveLevel(r.data), 1);
}

TEST(LevelRun, TheOpenWorldRunsItsEndlessWave) {
    const GameRun r = runGame("openworld", "--scene OpenWorld --frames 1500");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("LOADED SCENE: OpenWorld"), std::string::npos) << r.log;
    EXPECT_EQ(levelErrors(r.log), "");
    EXPECT_EQ(r.log.find("Boss = "), std::string::npos);  // no boss at the announcement in the open world
}

}  // namespace
