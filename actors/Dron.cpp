/*
 * Flies a drone that roams until it finds an enemy, then shadows it and fires in bursts. The frame
 * update handles only the guns; the physics tick handles death, choice of target and movement.
 * Both stop normal work once health reaches zero.
 */
#include "actors/Dron.h"

#include "actors/GameResolution.h"
#include "actors/Health.h"
#include "actors/LookAt.h"
#include "actors/PixelPerfect.h"
#include "actors/SpawnManagerLink.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void Dron::onCreate() {
    transform = &Component::transform();
    // The box has to exist before SetPoint, which draws the goal from it.
    scaleMap = MovementBox(gameResolution(), scaleMapK, 40);
    SetPoint();
}

void Dron::SetPoint() {
    point = Vec2{engine::Random::range(-scaleMap.x, scaleMap.x), engine::Random::range(0.0f, scaleMap.y)} +
            scaleMapCentre;
    CooldownMovementTime = 0;
}

void Dron::Attached(Heroes* _hero) {
    hero = _hero;
    _playerTransform = _hero ? &_hero->object() : nullptr;
}

bool Dron::alive() const {
    const game::Health* h = health.get();
    return !h || h->health() > 0;
}

void Dron::update() {
    attack = false;
    if (!alive()) return;
    // The burst cycle of an enemy, with or without a target.
    attack = burstCycle(CooldownAttackTime, DurationAttackTime, CooldownAttack, DurationAttack, world().time().deltaTime);
    AttackPlay();
}

// Returns the displacement for one tick, not a speed; curVelocityMov carries the smoothing from
// tick to tick.
Vec2 Dron::follow(Vec2 goal) {
    const Vec2 pos = position2D();
    return engine::smoothDamp(pos, goal, curVelocityMov, 1.0f, world().time().fixedDeltaTime, speed) - pos;
}

void Dron::fixedUpdate() {
    velocity = {0, 0};
    if (!alive()) {
        death = true;
        DyingShrink();
        return;
    }
    // The target is read once per tick: removed (also mid-frame) it reads as
    // absent and the drone roams and asks again.
    if (engine::Object* target = transformEnemyAttack.get()) {
        const Vec2 pos = position2D();
        // Mirrors the reference point about the target: a target at x 50 with a reference of 20
        // gives a goal of 80.
        const float tx = 2 * target->transform().position().x - oldEnemyPos.x;
        // Within the lower half of the box the drone keeps its height; anywhere else it heads for
        // height 0.
        const float ty = (pos.y >= -scaleMap.y && pos.y <= 0) ? pos.y : 0.0f;
        velocity = follow({tx, ty});
    } else {
        CooldownMovementTime += world().time().deltaTime;
        if (CooldownMovementTime > CooldownMovement && Vec2::distance(position2D(), point) < 10) SetPoint();
        velocity = follow(point);
        // The target found here is first followed on the next tick, as this tick's velocity is
        // already set.
        if (engine::Object* enemy = SpawnManagerLink::GetRandomEnemy()) {
            transformEnemyAttack = enemy;
            if (LookAt* l = lookAt.get()) l->SetTransformGoal(&enemy->transform());
        }
    }
    const Vec2 step = PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity * speed);
    if (step.x != 0 || step.y != 0) transform->translate(Vec3{step});
}

}  // namespace game
