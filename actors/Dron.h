#pragma once
// A small fighter on the player's side. It enters from below the screen, roams
// the upper half of its movement box while it has no target and asks the spawn
// manager for a live enemy on every physics tick; with one it shadows it from
// the lower half of the box, turned toward it by its LookAt so that its guns aim
// there, and fires in bursts like an enemy.
#include "actors/Heroes.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class LookAt;

class Dron : public Heroes {
public:
    engine::Ref<Heroes> hero;                       // the player character it belongs to
    engine::Ref<engine::Object> _playerTransform;   // that player's scene object
    engine::Ref<engine::Object> transformEnemyAttack;  // the enemy being shadowed
    engine::Vec3 oldEnemyPos{};                     // authored: reference point of the horizontal lead
    float CooldownMovement = 0;                     // authored
    float CooldownMovementTime = 0;
    engine::Ref<LookAt> lookAt;                     // authored: the drone's own turning
    float CooldownAttack = 0;                       // authored
    float DurationAttack = 0;                       // authored
    float CooldownAttackTime = 0;
    float DurationAttackTime = 0;

    void SetPoint();
    void Attached(Heroes* _hero);

    void onCreate() override;
    void update() override;
    void fixedUpdate() override;

private:
    bool alive() const;
    engine::Vec2 follow(engine::Vec2 goal);
};

}  // namespace game
