/*
 * Picks a goal once at start unless one is already set, then blends the object's rotation toward
 * it on physics ticks until the time limit passes.
 */
#include "actors/LookAt.h"

#include <cmath>

#include "actors/Player.h"
#include "actors/SpawnManagerLink.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

void LookAt::SetTransformGoal(engine::Transform* transformGoal) {
    TransformGoal = transformGoal ? engine::Ref<engine::Object>(&transformGoal->object()) : nullptr;
}

void LookAt::onStart() {
    transform = &Component::transform();
    if (TransformGoal) return;
    if (goal == heroes::Enemy && SpawnManagerLink::present()) {
        if (engine::Object* e = SpawnManagerLink::GetRandomEnemy()) TransformGoal = e;
    } else if (goal == heroes::Player) {
        if (Player* p = Player::GetRandomPlayer()) TransformGoal = &p->object();
    }
}

void LookAt::fixedUpdate() {
    // _time starts at -1 and grows only when time is positive, so time 3 gives about 4 seconds,
    // ticks without a goal included.
    if (time < _time) return;
    const float dt = world().time().deltaTime;
    if (time > 0) _time += dt;
    if (!TransformGoal) return;
    if (Acceleration) speed = 2 * speed;
    const engine::Vec2 d = TransformGoal->transform().position().xy() - transform->position().xy();
    // Less 90 because the up axis is the heading: a goal straight to the right gives atan2 0 and
    // needs rotation -90.
    const float angle = std::atan2(d.y, d.x) * 57.29578f - 90.0f;
    transform->setRotation(engine::nlerpAngle(transform->rotation(), angle, dt * speed));
}

}  // namespace game
