#include "actors/Heroes.h"

#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

Vec2 Heroes::MovementBox(Vec2 res, Vec2 k, float marginY) {
    return {res.x / k.x - 20.0f, res.y / k.y - marginY};
}

void Heroes::AttackPlay() {
    if (!attackWeapon.empty()) attackWeapon.raise(attack);
    if (!attackWeaponR.empty()) attackWeaponR.raise(attackR);
}

void Heroes::DyingShrink() {
    engine::Transform& t = *transform;
    const float step = world().time().fixedDeltaTime;
    t.setLocalScale(engine::lerp(t.localScale(), Vec3{0, 0, 0}, step));
    // The engine reports angles in 0..360, so the blend toward 0 is a plain one
    // along the numbers (a body at 350 degrees turns back through 180).
    const Vec3 e = t.eulerAngles();
    const Vec3 target{45, -45, 0};
    t.setRotation(engine::lerp(e, target, step / 3.0f).z);
}

Vec2 Heroes::position2D() const { return transform->position().xy(); }

bool burstCycle(float& cooldownTime, float& durationTime, float cooldown, float duration, float dt) {
    if (cooldownTime <= cooldown) {
        cooldownTime += dt;
        return false;
    }
    if (durationTime < duration) {
        durationTime += dt;
        return true;
    }
    cooldownTime = 0;
    durationTime = 0;
    return false;
}

}  // namespace game
