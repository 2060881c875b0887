#pragma once
// The actors' doorway to the progress record in use (the game manager's data).
// Every call does nothing (and reads 0) while no game manager exists, as in a
// test scene without one.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"

namespace game::progress {

// A dressed item the player character spawns: its template, its name for the
// log line, and for weapons the fire list it joins (1 secondary, 0 primary).
struct DressedItem {
    engine::TemplateRef tmpl;
    std::string name;
    const char* slotLine = "";
    int indexButton = 0;
};
// The dressed weapons in slot order central, lateral, extreme; empty slots left out.
std::vector<DressedItem> dressedWeapons();
// The dressed bonuses and drones, in store order.
std::vector<DressedItem> activeBonuses();
// The dressed skin (the default one is dressed first when none is).
std::optional<DressedItem> dressedSkin();

bool available();
void addDamage(int amount);         // NumberOfDamage += amount
int playerHealth();                  // PlayerHealth
int playerLevel();                   // PlayerLevel
void grantReward(int count);        // SetPlayerExperience(count), then SetPlayerScore(count)
void addScore(int value);           // SetPlayerScore(value)
void addKill();                     // AddNumberOfKills()
void addDeath();                    // AddNumberOfDeaths()
void addShot();                     // AddNumberOfShots()
void addHit();                      // AddNumberOfHits()

}  // namespace game::progress
