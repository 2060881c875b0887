#pragma once
// The twelve achievements: what each is called in the log, the setting that holds
// its game-services identifier (with the identifier used when none is set), and
// when it is earned.
#include <array>
#include <string>

#include "core/GameManager.h"
#include "engine/core/Event.h"

namespace game {

struct Achievement {
    const char* name;        // as logged
    const char* settingKey;  // --set KEY=IDENTIFIER
    const char* defaultId;
    bool (*earned)(const GameManager::Data&);
    // What the rule counts toward `goal` (kills, deaths, levels of the chapter); shown as progress.
    int goal;
    int (*count)(const GameManager::Data&);
};

// The count of a rule, at most its goal and at least 0.
int achievementProgress(const Achievement& a, const GameManager::Data& d);
// Today's local date, "YYYY-MM-DD", the day an achievement is earned.
std::string achievementToday();
// Every achievement the record has earned and holds no day for gets `date`.
void stampAchievementDays(GameManager::Data& d, const std::string& date);

const std::array<Achievement, 12>& achievementTable();
std::string achievementIdentifier(const Achievement& a);

// Raised by the achievement check for each achievement reported for the first
// time (the account had no full report of it before), after its report. Each
// world has its own; the call without one gives that of the world whose frame runs.
engine::Event<const Achievement&>& achievementUnlocked(engine::World& world);
engine::Event<const Achievement&>& achievementUnlocked();

}  // namespace game
