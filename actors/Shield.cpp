/*
 * Alternates an energy shield between an up and a down phase and destroys the shots that meet it
 * while up. Shots arrive through its own trigger or through absorb, and both paths end in swallow,
 * which counts them toward an early break.
 */
#include "actors/Shield.h"

#include "actors/Contacts.h"
#include "actors/Pickups.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// Each change of phase restarts the clock and the shot count, so nothing carries over into the
// next phase.
void Shield::setUp(bool on) {
    up = on;
    time = 0;
    hits = 0;
    if (engine::SpriteRenderer* s = sprite.get()) s->setEnabled(on);
}

void Shield::onStart() { setUp(up); }

void Shield::update() {
    if (const Health* h = health.get(); h && h->health() <= 0) {
        // Returning before the clock advances keeps the shield down while the owner's health is 0
        // or less.
        if (up) setUp(false);
        return;
    }
    time += world().time().deltaTime;
    if (up ? time > Duration : time > Cooldown) setUp(!up);
}

void Shield::swallow(engine::Component& shot) {
    // Its collider goes off at once, so it meets nothing else in this step.
    disableCollider(engine::Ref<engine::Collider>(shot.object().getComponent<engine::Collider>()));
    const Damage* d = shot.object().getComponent<Damage>();
    spawnEffect(shot, d ? d->template_ : nullptr);
    world().destroy(&shot.object());
    // With a Strength of 2 the second shot breaks the shield; at 0 the test stops before hits is
    // raised.
    if (Strength > 0 && ++hits >= Strength) setUp(false);
}

bool Shield::absorb(engine::Object& target, engine::Component& shot) {
    for (engine::Transform* child : target.transform().children()) {
        Shield* s = child->object().getComponent<Shield>();
        if (s && s->enabled() && s->up) {
            s->swallow(shot);
            return true;
        }
    }
    return false;
}

void Shield::onTriggerEnter(engine::Collider& other) {
    if (!up) return;
    engine::Object& shot = colliderObject(other);
    Damage* d = shot.getComponent<Damage>();
    if (!d || !other.enabled()) return;  // only shots are stopped, each once
    swallow(*d);
}

}  // namespace game
