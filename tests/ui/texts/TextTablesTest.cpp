// The game's text tables as data: every key that a scene, a template or the
// game's code looks up has a text in English, Russian and Spanish, and every
// table of a language has the same keys as its twins in the other languages.
// A fault names the table file that lacks the text and the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/core/Assets.h"
#include "engine/l10n/TextTable.h"
#include "level/SpawnManager.h"

namespace {

namespace fs = std::filesystem;
const std::vector<std::string> kLanguages{"en", "ru", "es"};

// The tables of a folder: for each language code, each part ("game",
// "engine", ...) with its keys.
struct Tables {
    std::map<std::string, std::map<std::string, std::set<std::string>>> parts;  // code -> part -> keys
    std::vector<std::string> errors;

    explicit Tables(const std::string& folder) {
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() != ".json") continue;
            const std::string stem = e.path().stem().string();
            const auto dot = stem.rfind('.');
            const std::string part = dot == std::string::npos ? "" : stem.substr(0, dot);
            const std::string code = dot == std::string::npos ? stem : stem.substr(dot + 1);
            engine::TextTable t;
            std::string error;
            if (!engine::TextTable::load(e.path().string(), t, error)) {
                errors.push_back(error);
                continue;
            }
            auto& keys = parts[code][part];
            for (const auto& [k, v] : t.texts) keys.insert(k);
        }
    }
    static std::string file(const std::string& part, const std::string& code) {
        return (part.empty() ? "" : part + ".") + code + ".json";
    }
    bool has(const std::string& code, const std::string& key) const {
        auto c = parts.find(code);
        if (c == parts.end()) return false;
        for (const auto& [part, keys] : c->second)
            if (keys.count(key)) return true;
        return false;
    }
};

// What is missing, one line each: a key of one language's table that the same
// table of another language lacks, and a used key that a language lacks.
// `used` maps each key to the file (or code) that uses it.
std::vector<std::string> missingTexts(const std::string& folder, const std::map<std::string, std::string>& used) {
    Tables t(folder);
    std::vector<std::string> out = t.errors;
    std::set<std::pair<std::string, std::string>> reported;  // (file, key)
    for (const auto& code : kLanguages)
        for (const auto& [part, keys] : t.parts[code])
            for (const auto& other : kLanguages) {
                if (other == code) continue;
                const auto& twin = t.parts[other][part];
                for (const auto& k : keys)
                    if (!twin.count(k) && reported.insert({Tables::file(part, other), k}).second)
                        out.push_back(Tables::file(part, other) + ": no text for \"" + k + "\" (" +
                                      Tables::file(part, code) + " has one)");
            }
    for (const auto& [key, where] : used)
        for (const auto& code : kLanguages)
            if (!t.has(code, key)) {
                // Name the table the text belongs in: the part that has it in another language.
                std::string file = Tables::file("game", code);
                for (const auto& other : kLanguages)
                    for (const auto& [part, keys] : t.parts[other])
                        if (keys.count(key)) file = Tables::file(part, code);
                if (reported.insert({file, key}).second)
                    out.push_back(file + ": no text for \"" + key + "\" (used by " + where + ")");
            }
    return out;
}

nlohmann::json readData(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, true, true);
}

// The keys that scene and template data look up.
void collectKeys(const nlohmann::json& j, const std::string& file, std::map<std::string, std::string>& used) {
    auto use = [&](const nlohmann::json& v) {
        if (v.is_string() && !v.get<std::string>().empty()) used.emplace(v.get<std::string>(), file);
    };
    if (j.is_object()) {
        const std::string type = j.value("type", "");
        if (j.contains("fields") && j["fields"].is_object()) {
            const auto& f = j["fields"];
            if (type == "Language" && f.contains("Key")) use(f["Key"]);
            if (type == "LocalizedLabel" && f.contains("key")) use(f["key"]);
            if (type == "SpawnManager")
                for (const char* k : {"keyTextWave", "keyTextBoss", "keyOpenWorld", "keyTextEndWave"})
                    if (f.contains(k)) use(f[k]);
        }
        if (j.contains("Keys") && j["Keys"].is_array())  // the pages of a dialog
            for (const auto& k : j["Keys"]) use(k);
        for (const char* k : {"_Name", "_Discription"})  // the store's items
            if (j.contains(k)) use(j[k]);
        for (const auto& [name, v] : j.items()) collectKeys(v, file, used);
    } else if (j.is_array()) {
        for (const auto& v : j) collectKeys(v, file, used);
    }
}

std::map<std::string, std::string> keysOfTheGame() {
    std::map<std::string, std::string> used;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::directory_iterator(engine::Assets::path(folder)))
            if (e.path().extension() == ".json")
                collectKeys(readData(e.path()), std::string(folder) + "/" + e.path().filename().string(), used);
    // The keys the code looks up itself.
    const game::SpawnManager sm;
    for (const std::string& k : {sm.keyTextWave, sm.keyTextBoss, sm.keyOpenWorld, sm.keyTextEndWave})
        used.emplace(k, "the spawn manager");
    for (const char* k : {"DefeatText", "VictoryText", "Kills", "Damage", "Time"}) used.emplace(k, "the level results");
    for (const char* k : {"Level", "Chapter", "Price", "Buy", "Dress up", "Replace", "Remove", "The central weapon",
                          "The main weapon", "Additional weapons", "Bonus", "Drone", "Skin", "Press any key"})
        used.emplace(k, "the menus");
    // The boss bar names each boss by its template and warns of its arrival.
    used.emplace("boss/Warning", "the boss bar");
    for (const auto& e : fs::directory_iterator(engine::Assets::path("templates")))
        if (const std::string n = e.path().stem().string(); n.starts_with("Boss")) used.emplace("boss/" + n, "the boss bar");
    for (const game::GameManager::Chapter& c : game::GameManager::defaultChapters()) {
        used.emplace(c.Name, "the main menu's chapter title (chapters.json)");
        used.emplace(c.Discription, "the main menu's chapter description (chapters.json)");
    }
    return used;
}

TEST(TextTables, EveryKeyOfTheGameHasATextInEveryLanguage) {
    const auto used = keysOfTheGame();
    // The scan reaches the level labels, the dialogs and the store's items.
    for (const char* k : {"level/Paused", "dialog/l0_start_1", "ITEM_GUN_FAST_DESC", "Chapter 3 Discription"})
        EXPECT_TRUE(used.count(k)) << k;
    for (const auto& line : missingTexts(engine::Assets::path("l10n"), used)) ADD_FAILURE() << line;
}

// The check itself, on copies of the real tables with one text taken out of
// each of two languages and one key added to a scene.
TEST(TextTables, AMissingTextIsNamedWithItsFileAndKey) {
    const fs::path dir = fs::temp_directory_path() / ("text_tables_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(engine::Assets::path("l10n"))) fs::copy(e.path(), dir / e.path().filename());
    auto drop = [&](const std::string& file, const std::string& key) {
        auto j = readData(dir / file);
        ASSERT_TRUE(j.erase(key)) << file << " " << key;
        std::ofstream(dir / file) << j.dump(2);
    };
    drop("game.ru.json", "Chapter 2 Name");
    drop("items.es.json", "ITEM_ARMOR_DESC");
    auto used = keysOfTheGame();
    used.emplace("menu/Not written yet", "scenes/MainMenu.json");

    const auto lines = missingTexts(dir.string(), used);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_EQ(lines.size(), 5u) << all;
    EXPECT_NE(all.find("game.ru.json: no text for \"Chapter 2 Name\" (game.en.json has one)"), std::string::npos) << all;
    EXPECT_NE(all.find("items.es.json: no text for \"ITEM_ARMOR_DESC\" (items.en.json has one)"), std::string::npos)
        << all;
    for (const char* code : {"en", "ru", "es"})
        EXPECT_NE(all.find(std::string("game.") + code +
                           ".json: no text for \"menu/Not written yet\" (used by scenes/MainMenu.json)"),
                  std::string::npos)
            << all;
    fs::remove_all(dir);
}

}  // namespace
