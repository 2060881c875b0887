#pragma once
// Healing over time: `Force` heals per second, each heal worth the player level
// the bonus started at. `Regeneration` runs for its duration, the passive one
// until the player character dies.
#include "actors/Bonus.h"
#include "engine/core/Ref.h"

namespace game {

class Health;
class Player;

class Regeneration : public Bonus {
public:
    float Force = 0;   // authored: heals per second
    float _force = 0;  // accumulator toward the next heal
    engine::Ref<Health> health;
    int playerLevel = 0;  // hit points per heal

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

class RegenerationPassive : public Bonus {
public:
    float Force = 0;
    float _force = 0;
    engine::Ref<Health> health;
    engine::Ref<Player> _player;
    int playerLevel = 0;

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

}  // namespace game
