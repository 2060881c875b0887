#include "actors/Dive.h"

#include "actors/Health.h"
#include "actors/Player.h"
#include "engine/core/World.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

void Dive::endDive(Enemy& e) {
    diving = false;
    e.speed = normalSpeed;
    e.SetPoint();
    cooldownTime = 0;
}

void Dive::fixedUpdate() {
    Enemy* e = enemy.get();
    if (!e || e->start) return;
    const Health* h = e->Health();
    if (e->Death() || (h && h->health() <= 0)) {
        // A dying diver keeps its normal speed for its drift or shrink.
        if (diving) {
            diving = false;
            e->speed = normalSpeed;
        }
        return;
    }
    const float dt = world().time().deltaTime;
    if (diving) {
        durationTime += dt;
        const engine::Vec2 pos = e->transform->position().xy();
        if (durationTime > Duration || engine::Vec2::distance(pos, e->point) < 10) endDive(*e);
        return;
    }
    cooldownTime += dt;
    if (cooldownTime <= Cooldown) return;
    const Player* target = Player::GetRandomPlayer();
    if (!target) return;  // nobody to dive at: keep roaming, try again next tick
    diving = true;
    durationTime = 0;
    normalSpeed = e->speed;
    e->speed = normalSpeed * SpeedFactor;
    e->point = target->object().transform().position().xy();
    e->CooldownMovementTime = 0;  // the roam does not draw a new goal on the way down
}

}  // namespace game
