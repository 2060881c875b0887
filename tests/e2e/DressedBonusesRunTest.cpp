// Dressed items through the real game binary: a saved record with a weapon in each
// of the three slots, a bought skin, the armour and the drone dressed starts the
// first level with all of them (the player spawns the weapons and the skin, its
// bonus manager starts the bonuses, one log line each), nothing is reported as an
// error, and the record saved at the quit still wears them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

int run(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--seed", "4", "--window", "480x270"});
    return test_support::runGame(dir, args).exitCode;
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

// Puts the weapon or skin `key` in a dressed slot of one save file ("Central",
// "Lateral", "Extreme" or "Skin"), written empty or not; false when there is no slot.
bool dressSlot(const fs::path& file, const std::string& slot, const std::string& key, bool utf16) {
    std::string s = readFile(file);
    const std::string tag = "_itemsDressed" + slot + "Index";
    const std::string full = encoded("<" + tag + ">" + key + "</" + tag + ">", utf16);
    auto at = s.find(encoded("<" + tag + " />", utf16));
    std::size_t length = encoded("<" + tag + " />", utf16).size();
    if (at == std::string::npos) {
        at = s.find(encoded("<" + tag + ">", utf16));
        const auto end = s.find(encoded("</" + tag + ">", utf16), at);
        if (at == std::string::npos || end == std::string::npos) return false;
        length = end - at + encoded("</" + tag + ">", utf16).size();
    }
    s.replace(at, length, full);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
    return true;
}

}  // namespace

TEST(DressedBonusesRun, TheFirstLevelStartsEveryDressedItem) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e_bonuses_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A fresh record saved at quit is the fixture's base; its armour and drone are then dressed.
    ASSERT_EQ(run(dir, {"--frames", "5"}), 0) << readFile(dir / "output.txt");
    const std::pair<const char*, const char*> slots[] = {
        {"Central", "GunNeedle"}, {"Lateral", "GunWing"}, {"Extreme", "GunRocket"}, {"Skin", "Viper"}};
    for (const auto& [file, utf16] : {std::pair{"sd45.kv7", true}, {"sda45.kv7", true}, {"sdt45.kv7", false}}) {
        for (const char* key : {"Armor", "Dron", "Viper"}) EXPECT_TRUE(dress(dir / "data" / file, key, utf16)) << key;
        for (const auto& [slot, key] : slots) EXPECT_TRUE(dressSlot(dir / "data" / file, slot, key, utf16)) << slot;
    }
    // A picture to look at: BONUS_SHOT=/tmp/bar.png, BONUS_WINDOW=1920x1080.
    const char* shot = std::getenv("BONUS_SHOT");
    const char* window = std::getenv("BONUS_WINDOW");
    std::vector<std::string> args = {"--scene", "Level0", "--frames", "420"};
    if (window) args.insert(args.end(), {"--window", window});
    if (shot) args.insert(args.end(), {"--screenshot", std::string("400:") + shot});
    ASSERT_EQ(run(dir, args), 0) << readFile(dir / "output.txt");
    const std::string log = readFile(dir / "game.log");
    EXPECT_NE(log.find("LOADED SCENE: Level0"), std::string::npos) << log;
    const auto armour = log.find("[info] Spawn bonus Player : ITEM_ARMOR\n");
    const auto drone = log.find("[info] Spawn bonus Player : ITEM_DRONE\n");
    EXPECT_NE(armour, std::string::npos) << log;
    EXPECT_NE(drone, std::string::npos) << log;
    EXPECT_LT(armour, drone) << "in store order";
    for (const char* line : {"Spawn Weapon Player C: ITEM_GUN_NEEDLE", "Spawn Weapon Player L: ITEM_GUN_WING",
                             "Spawn Weapon Player E: ITEM_GUN_ROCKET", "Spawn Skin Player: ITEM_SKIN_VIPER"})
        EXPECT_NE(log.find(std::string("[info] ") + line + "\n"), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    const std::string saved = readFile(dir / "data" / "sdt45.kv7");
    for (const auto& [slot, key] : slots) {
        const std::string tag = std::string("_itemsDressed") + slot + "Index";
        EXPECT_NE(saved.find("<" + tag + ">" + key + "</" + tag + ">"), std::string::npos) << slot;
    }
    fs::remove_all(dir);
}
