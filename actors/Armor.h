#pragma once
// The two armours. `Armor` takes each hit back in full while it has charges and
// time; `ArmorPassive` gives back a percentage of every hit for as long as the
// player character lives.
#include "actors/Bonus.h"
#include "engine/core/Ref.h"

namespace game {

class Health;
class Player;

class Armor : public Bonus {
public:
    float Charges = 0;  // authored: hits it absorbs
    engine::Ref<Health> health;
    int startHealth = 0;  // the hit points it holds the player at

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

class ArmorPassive : public Bonus {
public:
    int PassiveArmor = 50;  // authored: percent of each hit given back
    engine::Ref<Health> health;
    int startHealth = 0;  // the mark below which losses count; never follows a heal upward
    engine::Ref<Player> _player;

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

}  // namespace game
