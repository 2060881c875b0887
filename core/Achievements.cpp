/*
 * Turns the counters of a game record into twelve achievements. Each table row pairs a test for
 * being earned with a goal and a count, and the other functions walk that table or take one of its
 * rows. Chapter rows go through the two helpers that read the active chapter and level, while the
 * rest compare deaths or kills. UpdateAchievements dates what is newly earned in the record,
 * reports it to GameServices, then raises the shared unlock event.
 */
#include "core/Achievements.h"

#include <algorithm>
#include <ctime>

#include "core/Data.h"
#include "core/GameServices.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

using Data = GameManager::Data;

namespace {

// Chapter `c` (counted from 0) is won: the record is past it, or the whole game is won.
bool chapterWon(const Data& d, int c) { return d.activeChapter() > c || d.FinishGame(); }

// Levels passed toward the end of chapter `c`: all of them once it is won.
int levelsOfChapter(const Data& d, int c) {
    const GameManager::ChapterTable& chapters = GameManager::chapters();
    // Checked before the indexing below: a chapter beyond the loaded table counts as no levels
    // passed.
    if (static_cast<std::size_t>(c) >= chapters.size()) return 0;
    // A won chapter can't use activeLevel(), which by then may belong to a later chapter.
    if (chapterWon(d, c)) return chapters[static_cast<std::size_t>(c)].MaxLevels;
    return d.activeChapter() == c ? d.activeLevel() : 0;
}

}  // namespace

// Built on the first call and kept, so references to its rows stay valid. Chapter indices count
// from 0, so the "Chapter 1" row asks about chapter 0.
const std::array<Achievement, 12>& achievementTable() {
    const auto kills = [](const Data& d) { return d.NumberOfKills(); };
    const auto deaths = [](const Data& d) { return d.NumberOfDeaths(); };
    static const std::array<Achievement, 12> table{{
        {"Chapter 1 - Escape", "achievement_escape", "escape", [](const Data& d) { return chapterWon(d, 0); }, 5,
         [](const Data& d) { return levelsOfChapter(d, 0); }},
        {"Chapter 2 - Tremors", "achievement_tremors", "tremors", [](const Data& d) { return chapterWon(d, 1); }, 10,
         [](const Data& d) { return levelsOfChapter(d, 1); }},
        {"Chapter 3 - Sweet Home", "achievement_sweet_home", "sweet_home", [](const Data& d) { return chapterWon(d, 2); },
         15, [](const Data& d) { return levelsOfChapter(d, 2); }},
        {"Newbie", "achievement_newbie", "newbie", [](const Data& d) { return d.NumberOfDeaths() >= 1; }, 1, deaths},
        {"Expert", "achievement_expert", "expert", [](const Data& d) { return d.NumberOfDeaths() >= 20; }, 20, deaths},
        {"Stubborn", "achievement_stubborn", "stubborn", [](const Data& d) { return d.NumberOfDeaths() >= 50; }, 50,
         deaths},
        {"Tactician", "achievement_tactician", "tactician", [](const Data& d) { return d.NumberOfKills() >= 25; }, 25,
         kills},
        {"Invincible", "achievement_invincible", "invincible", [](const Data& d) { return d.NumberOfKills() >= 50; }, 50,
         kills},
        {"Indestructible", "achievement_indestructible", "indestructible",
         [](const Data& d) { return d.NumberOfKills() >= 150; }, 150, kills},
        {"Fearless", "achievement_fearless", "fearless", [](const Data& d) { return d.NumberOfKills() >= 300; }, 300,
         kills},
        {"Crazy", "achievement_crazy", "crazy", [](const Data& d) { return d.NumberOfKills() >= 1000; }, 1000, kills},
        {"Killer", "achievement_killer", "killer", [](const Data& d) { return d.NumberOfKills() >= 2000; }, 2000, kills},
    }};
    return table;
}

int achievementProgress(const Achievement& a, const Data& d) {
    // Earned comes first, so progress is full even where the count differs from the goal. With 37
    // kills, a goal of 25 gives 25 and a goal of 50 gives 37.
    if (a.earned(d)) return a.goal;
    return std::clamp(a.count(d), 0, a.goal);
}

std::string achievementToday() {
    char day[16] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

// Unlike UpdateAchievements, this doesn't look for an existing date first, and it neither reports
// nor raises the event.
void stampAchievementDays(Data& d, const std::string& date) {
    for (const Achievement& a : achievementTable())
        if (a.earned(d)) d.SetAchievementDate(a.name, date);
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
    const std::string today = achievementToday();
    for (const Achievement& a : achievementTable()) {
        if (!a.earned(*data_)) continue;
        // New to this record (a new game earns them again) or to the account.
        const bool newToRecord = data_->AchievementDate(a.name) == nullptr;
        if (newToRecord) data_->SetAchievementDate(a.name, today);
        const std::string id = achievementIdentifier(a);
        const auto& kept = GameServices::instance().reports();
        const auto before = kept.find(id);
        // Decided before reportProgress, since kept refers to the service's own reports. A new
        // record counts as first even if the account already holds 100.
        const bool first = newToRecord || before == kept.end() || before->second < 100.0;
        // Sent on every call for each earned achievement, not just the first time; the empty
        // callback ignores the outcome.
        GameServices::instance().reportProgress(id, 100.0, [](bool) {});
        engine::Log::info(engine::cat("ОТКРЫТО ДОСТИЖЕНИЕ: ", a.name));
        if (first) {
            // The date is already in the record when listeners run. Two unlocks in one call raise
            // the event twice.
            achievementUnlocked().raise(a);
            progressChanged(*data_, "an achievement");
        }
    }
}

}  // namespace game
