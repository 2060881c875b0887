#pragma once
// Makes an enemy dive: every `Cooldown` seconds of roaming it takes the player's
// position as its goal and rushes there `SpeedFactor` times faster, then climbs
// back to a fresh goal in the upper half of its box. The dive ends on arrival or
// after `Duration` seconds, whichever comes first.
#include "actors/Enemy.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Dive : public engine::Component {
public:
    // --- authored ----------------------------------------------------------------
    engine::Ref<Enemy> enemy;
    float Cooldown = 4;       // seconds of roaming between dives
    float Duration = 1.5f;    // longest dive
    float SpeedFactor = 2.5f; // speed multiplier while diving
    // --- run time ----------------------------------------------------------------
    float cooldownTime = 0;
    float durationTime = 0;
    bool diving = false;
    float normalSpeed = 0;

    bool Diving() const { return diving; }
    void fixedUpdate() override;

private:
    void endDive(Enemy& e);
};

}  // namespace game
