#include "core/Achievements.h"

#include "core/Data.h"
#include "core/GameServices.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

using Data = GameManager::Data;

const std::array<Achievement, 12>& achievementTable() {
    static const std::array<Achievement, 12> table{{
        {"Chapter 1 - Escape", "achievement_escape", "escape", [](const Data& d) { return d.activeChapter() >= 1; }},
        {"Chapter 2 - Tremors", "achievement_tremors", "tremors", [](const Data& d) { return d.activeChapter() >= 2; }},
        {"Chapter 3 - Sweet Home", "achievement_sweet_home", "sweet_home", [](const Data& d) { return d.FinishGame(); }},
        {"Newbie", "achievement_newbie", "newbie", [](const Data& d) { return d.NumberOfDeaths() >= 1; }},
        {"Expert", "achievement_expert", "expert", [](const Data& d) { return d.NumberOfDeaths() >= 20; }},
        {"Stubborn", "achievement_stubborn", "stubborn", [](const Data& d) { return d.NumberOfDeaths() >= 50; }},
        {"Tactician", "achievement_tactician", "tactician", [](const Data& d) { return d.NumberOfKills() >= 25; }},
        {"Invincible", "achievement_invincible", "invincible", [](const Data& d) { return d.NumberOfKills() >= 50; }},
        {"Indestructible", "achievement_indestructible", "indestructible",
         [](const Data& d) { return d.NumberOfKills() >= 150; }},
        {"Fearless", "achievement_fearless", "fearless", [](const Data& d) { return d.NumberOfKills() >= 300; }},
        {"Crazy", "achievement_crazy", "crazy", [](const Data& d) { return d.NumberOfKills() >= 1000; }},
        {"Killer", "achievement_killer", "killer", [](const Data& d) { return d.NumberOfKills() >= 2000; }},
    }};
    return table;
}

std::string achievementIdentifier(const Achievement& a) {
    return engine::Application::setting(a.settingKey, a.defaultId);
}

engine::Event<const Achievement&>& achievementUnlocked() {
    static engine::Event<const Achievement&> unlocked;
    return unlocked;
}

void GameManager::UpdateAchievements() {
    if (!data_) return;
    for (const Achievement& a : achievementTable()) {
        if (!a.earned(*data_)) continue;
        const std::string id = achievementIdentifier(a);
        const auto& kept = GameServices::instance().reports();
        const auto before = kept.find(id);
        const bool first = before == kept.end() || before->second < 100.0;
        GameServices::instance().reportProgress(id, 100.0, [](bool) {});
        engine::Log::info(engine::cat("ОТКРЫТО ДОСТИЖЕНИЕ: ", a.name));
        if (first) {
            achievementUnlocked().raise(a);
            progressChanged(*data_, "an achievement");
        }
    }
}

}  // namespace game
