// Dressed bonuses through the real game binary: a saved record with the armour and
// the drone dressed starts the first level with both started by the player's
// bonus manager, one log line each, and nothing reported as an error.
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

int run(const fs::path& dir, const std::string& args) {
    const std::string cmd = std::string(GAME_EXECUTABLE) + " --headless --seed 4 --window 480x270 --data-dir " +
                            (dir / "data").string() + " --log " + (dir / "game.log").string() + " " + args + " > " +
                            (dir / "stderr.txt").string() + " 2>&1";
    const int exitCode = runCommand(cmd);
    return exitCode;
}

// The text in the save file's own encoding: UTF-16 big-endian for the first two files.
std::string encoded(const std::string& ascii, bool utf16) {
    if (!utf16) return ascii;
    std::string out;
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

// Marks the store item `key` as dressed in one save file; false when it is not there.
bool dress(const fs::path& file, const std::string& key, bool utf16) {
    std::string s = readFile(file);
    const auto at = s.find(encoded("<key>" + key + "</key>", utf16));
    if (at == std::string::npos) return false;
    const std::string from = encoded("NotPurchased", utf16);
    const auto state = s.find(from, at);
    if (state == std::string::npos) return false;
    s.replace(state, from.size(), encoded("Dressed", utf16));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
    return true;
}

}  // namespace

TEST(DressedBonusesRun, TheFirstLevelStartsTheDressedArmourAndDrone) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e_bonuses_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A fresh record saved at quit is the fixture's base; its armour and drone are then dressed.
    ASSERT_EQ(run(dir, "--frames 5"), 0) << readFile(dir / "stderr.txt");
    for (const char* key : {"Armor", "Dron"}) {
        EXPECT_TRUE(dress(dir / "data" / "sd45.kv7", key, true)) << key;
        EXPECT_TRUE(dress(dir / "data" / "sda45.kv7", key, true)) << key;
        EXPECT_TRUE(dress(dir / "data" / "sdt45.kv7", key, false)) << key;
    }
    const char* shot = std::getenv("BONUS_SHOT");  // a picture to look at: BONUS_SHOT=/tmp/bar.png
    std::string args = "--scene Level0 --frames 420";
    if (shot) args += std::string(" --screenshot 400:") + shot;
    ASSERT_EQ(run(dir, args), 0) << readFile(dir / "stderr.txt");
    const std::string log = readFile(dir / "game.log");
    EXPECT_NE(log.find("LOADED SCENE: Level0"), std::string::npos) << log;
    const auto armour = log.find("[info] Spawn bonus Player : ITEM_ARMOR\n");
    const auto drone = log.find("[info] Spawn bonus Player : ITEM_DRONE\n");
    EXPECT_NE(armour, std::string::npos) << log;
    EXPECT_NE(drone, std::string::npos) << log;
    EXPECT_LT(armour, drone) << "in store order";
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    fs::remove_all(dir);
}
