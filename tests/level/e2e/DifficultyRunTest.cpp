// The difficulty through the game binary: the same seeded first level, from a record
// saved as Easy, as Normal (a save without the member) and as Hard, and the first
// enemy's hit points in the log, which the template, the wave and the difficulty file make.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "core/Difficulty.h"
#include "engine/core/Assets.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using game::Difficulty;
using test_support::readFile;

// Puts `member` into a save file before its closing </Data>, in the file's own encoding.
bool addSaved(const fs::path& file, const std::string& member, bool utf16) {
    const auto encode = [utf16](const std::string& ascii) {
        if (!utf16) return ascii;
        std::string out;
        for (char c : ascii) out += std::string(1, '\0') + c;
        return out;
    };
    std::string s = readFile(file);
    const auto at = s.rfind(encode("</Data>"));
    if (at == std::string::npos) return false;
    s.insert(at, encode(member));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
    return true;
}

struct FirstEnemy {
    int exitCode = -1;
    std::string log;
    std::string name;
    int hitPoints = -1;
};

// A fresh record (saved at the quit of a short run), given the difficulty, then the first level.
FirstEnemy firstEnemyOf(const std::string& name, const char* saved) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("difficulty_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    FirstEnemy out;
    const auto fresh = test_support::runGame(dir, {"--seed", "3", "--window", "480x270", "--frames", "5"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.log;
    if (saved)
        for (const auto& [file, utf16] : {std::pair{"sd45.kv7", true}, {"sda45.kv7", true}, {"sdt45.kv7", false}})
            EXPECT_TRUE(addSaved(dir / "data" / file, std::string("<Difficulty>") + saved + "</Difficulty>", utf16));
    // Dialog pages turn with Return; the ship does nothing else and the first enemy comes.
    std::string script;
    for (int f = 300; f < 1500; f += 60) script += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
    std::ofstream(dir / "input.txt") << script;
    const auto r = test_support::runGame(
        dir, {"--seed", "3", "--window", "480x270", "--scene", "Level0", "--frames", "1500", "--input", (dir / "input.txt").string()});
    out.exitCode = r.exitCode;
    out.log = r.log;
    std::smatch m;
    static const std::regex line(R"(Wave 1: the first enemy, (\w+), has (\d+) hit points)");
    if (std::regex_search(r.log, m, line)) {
        out.name = m[1];
        out.hitPoints = std::stoi(m[2]);
    }
    return out;
}

// The template's own hit points.
int templateHealth(const std::string& name) {
    std::ifstream in(engine::Assets::path("templates/" + name + ".json"));
    const nlohmann::json t = nlohmann::json::parse(in, nullptr, true, true);
    for (const auto& c : t.at("components"))
        if (c.at("type") == "Health") return c.at("fields").at("_maxhealth").get<int>();
    return -1;
}

}  // namespace

TEST(DifficultyRun, TheSameSeededLevelsFirstEnemyHasTheDifficultysHitPoints) {
    const game::difficulty::Table factors = [] {
        game::difficulty::load(engine::Assets::path("difficulty.json"));
        return game::difficulty::table();
    }();
    const FirstEnemy easy = firstEnemyOf("easy", "Easy");
    const FirstEnemy normal = firstEnemyOf("normal", nullptr);
    const FirstEnemy hard = firstEnemyOf("hard", "Hard");
    for (const FirstEnemy* r : {&easy, &normal, &hard}) {
        EXPECT_EQ(r->exitCode, 0);
        ASSERT_GT(r->hitPoints, 0) << "no first enemy in the log:\n" << r->log;
    }
    EXPECT_NE(easy.log.find("Difficulty Easy: enemy health x"), std::string::npos) << easy.log;
    EXPECT_NE(normal.log.find("Difficulty Normal: enemy health x"), std::string::npos) << normal.log;
    EXPECT_NE(hard.log.find("Difficulty Hard: enemy health x"), std::string::npos) << hard.log;
    // The seed brings the same enemy every time; the first wave of the first level adds 20
    // to its template's hit points, and the difficulty multiplies the sum.
    EXPECT_EQ(easy.name, normal.name);
    EXPECT_EQ(hard.name, normal.name);
    const int base = templateHealth(normal.name) + 20;
    ASSERT_GT(base, 20);
    auto expected = [&](Difficulty d) {
        return static_cast<int>(std::lround(static_cast<float>(base) * factors[static_cast<std::size_t>(d)].enemyHealth));
    };
    EXPECT_EQ(easy.hitPoints, expected(Difficulty::Easy));
    EXPECT_EQ(normal.hitPoints, expected(Difficulty::Normal));
    EXPECT_EQ(hard.hitPoints, expected(Difficulty::Hard));
    EXPECT_LT(easy.hitPoints, normal.hitPoints);
    EXPECT_LT(normal.hitPoints, hard.hitPoints);
}
