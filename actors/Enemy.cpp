/*
 * Runs an enemy through fly-in, roaming and death, all decided in the physics tick. While start is
 * set the enemy neither fires nor roams; arrival clears it. The frame update only runs the fire
 * bursts.
 */
#include "actors/Enemy.h"

#include <algorithm>

#include "actors/GameResolution.h"
#include "actors/Health.h"
#include "actors/PixelPerfect.h"
#include "actors/Progress.h"
#include "core/Difficulty.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Random;
using engine::Vec2;
using engine::Vec3;

void Enemy::onCreate() {
    transform = &Component::transform();
    CooldownAttack = difficulty::burstPause(CooldownAttack);
    scaleMap = MovementBox(gameResolution(), scaleMapK, 20);
    // Clamping at zero keeps the random ranges from turning inside out: a half-height of 100 with
    // an inset of 120 gives 0, so goals sit at the centre height.
    scaleMap = {std::max(0.0f, scaleMap.x - Inset.x), std::max(0.0f, scaleMap.y - Inset.y)};
    if (start) point = Vec2{Random::range(-scaleMap.x, scaleMap.x), scaleMap.y} + scaleMapCentre;
    else SetPoint();
}

void Enemy::SetPoint() {
    point = Vec2{Random::range(-scaleMap.x, scaleMap.x), Random::range(0.0f, scaleMap.y)} + scaleMapCentre;
    CooldownMovementTime = 0;
}

bool Enemy::alive() const {
    // An enemy without a Health component cannot be hurt and counts as alive.
    const game::Health* h = health.get();
    return !h || h->health() > 0;
}

void Enemy::update() {
    if (start) return;
    attack = false;
    if (!alive()) return;
    attack = burstCycle(CooldownAttackTime, DurationAttackTime, CooldownAttack, DurationAttack, engine::Time::deltaTime());
    AttackPlay();
}

Vec2 Enemy::follow(float maxSpeed) {
    const Vec2 pos = position2D();
    return engine::smoothDamp(pos, point, curVelocityMov, 1.0f, engine::Time::fixedDeltaTime(), maxSpeed) - pos;
}

void Enemy::moveBy(Vec2 step) {
    if (step.x != 0 || step.y != 0) transform->translate(Vec3{step});
}

void Enemy::fixedUpdate() {
    if (start) {
        velocity = follow(4 * speed);
        moveBy(PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity * speed));
        if (Vec2::distance(position2D(), point) < 5) {
            // The enemy takes its actual position as the goal, so roaming begins from where it
            // stopped.
            point = position2D();
            start = false;
        }
        return;
    }
    velocity = {0, 0};
    if (!alive()) {
        // death guards the kill count, since this branch runs again on every tick after the enemy
        // dies.
        if (!death) {
            progress::addKill();
            death = true;
            if (FlyDeath) point = {0, gameResolution().y};
        }
        if (!FlyDeath) {
            DyingShrink();
        } else {
            velocity = follow(4 * speed);
            // The step is negated, so the enemy moves away from the point set above the view and
            // drifts downward.
            moveBy(-PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity * speed));
        }
        return;
    }
    CooldownMovementTime += engine::Time::deltaTime();
    // A new goal needs both the elapsed time and arrival within 10 units.
    if (CooldownMovementTime > CooldownMovement && Vec2::distance(position2D(), point) < 10) SetPoint();
    velocity = follow(speed);
    moveBy(PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity * speed));
}

}  // namespace game
