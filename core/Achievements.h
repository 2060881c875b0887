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
};

const std::array<Achievement, 12>& achievementTable();
std::string achievementIdentifier(const Achievement& a);

// Raised by the achievement check for each achievement reported for the first
// time (the account had no full report of it before), after its report.
engine::Event<const Achievement&>& achievementUnlocked();

}  // namespace game
