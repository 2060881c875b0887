#include "actors/Shield.h"

#include "actors/Contacts.h"
#include "actors/Pickups.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void Shield::setUp(bool on) {
    up = on;
    time = 0;
    hits = 0;
    if (engine::SpriteRenderer* s = sprite.get()) s->setEnabled(on);
}

void Shield::onStart() { setUp(up); }

void Shield::update() {
    if (const Health* h = health.get(); !h || h->health() <= 0) {
        if (up) setUp(false);
        return;
    }
    time += engine::Time::deltaTime();
    if (up ? time > Duration : time > Cooldown) setUp(!up);
}

void Shield::onTriggerEnter(engine::Collider& other) {
    if (!up) return;
    engine::Object& shot = colliderObject(other);
    Damage* d = shot.getComponent<Damage>();
    if (!d) return;  // only shots are stopped
    disableCollider(engine::Ref<engine::Collider>(&other));  // it must not reach the hull in this step
    spawnEffect(*d, d->template_);
    world().destroy(&shot);
    if (Strength > 0 && ++hits >= Strength) setUp(false);
}

}  // namespace game
