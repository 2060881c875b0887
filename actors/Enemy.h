#pragma once
// Every enemy and boss: an optional fly-in to the top edge of its movement box,
// roaming toward goals drawn in the upper half of the box, fire bursts, and a
// death that counts one kill and either shrinks in place or drifts away.
#include "actors/Heroes.h"

namespace game {

class Enemy : public Heroes {
public:
    float CooldownMovement = 0;
    float CooldownMovementTime = 0;
    float CooldownAttack = 0;
    float DurationAttack = 0;
    float CooldownAttackTime = 0;
    float DurationAttackTime = 0;
    bool start = true;      // authored: whether the enemy flies in
    bool FlyDeath = false;  // after death drift away instead of shrinking
    // How much further in from the movement box's edges the goals stay, world
    // units: a boss is larger than the box's margin, sways about its goal and
    // keeps below the health bar at the top, so that it fights inside the view.
    engine::Vec2 Inset{};

    void SetPoint();

    void onCreate() override;
    void update() override;
    void fixedUpdate() override;

private:
    engine::Vec2 follow(float maxSpeed);
    void moveBy(engine::Vec2 step);
    bool alive() const;
};

}  // namespace game
