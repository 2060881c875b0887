// The chapter scene's texts: every localisation key the level scenes use (the
// spawn manager's announcement and results keys, the dialog pages, the labels
// of the panels) has a text in English, Russian and Spanish.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/l10n/Localization.h"
#include "level/SpawnManager.h"

namespace {

// Reads a scene file (comments allowed, as the loader allows them).
nlohmann::json readScene(const std::string& name) {
    std::ifstream in(engine::Assets::path("scenes/" + name + ".json"));
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, true, true);
}

void collectKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_object()) {
        if (j.value("type", "") == "LocalizedLabel") keys.insert(j["fields"]["key"].get<std::string>());
        if (j.value("type", "") == "Language") keys.insert(j["fields"]["Key"].get<std::string>());
        if (j.contains("Keys"))
            for (auto& k : j["Keys"]) keys.insert(k.get<std::string>());
        for (auto& [name, v] : j.items()) collectKeys(v, keys);
    } else if (j.is_array()) {
        for (auto& v : j) collectKeys(v, keys);
    }
}

TEST(SceneTexts, EveryKeyOfTheLevelScenesHasATextInEachLanguage) {
    std::set<std::string> keys;
    for (const char* scene : {"Level0", "Level1", "Level2", "OpenWorld", "LevelTest"}) collectKeys(readScene(scene), keys);
    const game::SpawnManager defaults;
    for (const std::string& k : {defaults.keyTextWave, defaults.keyTextBoss, defaults.keyOpenWorld, defaults.keyTextEndWave})
        keys.insert(k);
    for (const char* k : {"Level", "DefeatText", "VictoryText", "Kills", "Damage", "Time", "Press any key"}) keys.insert(k);
    ASSERT_GT(keys.size(), 20u);  // the dialogs are there

    engine::Localization l10n;
    for (const char* code : {"en", "ru", "es"}) {
        ASSERT_TRUE(l10n.changeLanguage(code) || std::string(code) == "en");
        EXPECT_EQ(l10n.loadedLanguage(), code);
        for (const std::string& k : keys) EXPECT_TRUE(l10n.hasKey(k)) << code << ": no text for \"" << k << "\"";
    }
    l10n.changeLanguage("ru");
    EXPECT_EQ(l10n.T("The Last Wave!"), "Последняя волна!");
}

}  // namespace
