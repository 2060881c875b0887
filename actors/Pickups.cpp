/*
 * Applies what happens when a pickup or a shot touches an actor, and removes objects whose timer
 * runs out. The trigger handlers first check that the other object can take the effect and leave
 * without a trace if not. After that they spawn their effect at their own place and destroy their
 * own object, though a Damage does so only with destroy set.
 */
#include "actors/Pickups.h"

#include "actors/BonusManager.h"
#include "actors/Contacts.h"
#include "actors/Health.h"
#include "actors/Progress.h"
#include "actors/Shield.h"
#include "core/Difficulty.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

void spawnEffect(engine::Component& at, const engine::TemplateRef& effect) {
    if (!effect) return;
    const engine::Transform& t = at.transform();
    at.world().spawn(*effect, t.position(), t.rotation());
}

void BonusObject::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = colliderObject(other);
    if (!o.compareTag("Player")) return;
    BonusManager* manager = o.getComponent<BonusManager>();
    if (!manager) return;
    spawnEffect(*this, TemplateEffect);
    if (!TemplateBonus.empty()) {
        // The index stays in range only because the integer range leaves out its upper bound.
        const auto i = static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(TemplateBonus.size())));
        if (const engine::TemplateRef& t = TemplateBonus[i]) {
            // A child of the player that keeps the template's own offset from its new parent.
            engine::Ref<engine::Object> bonus(t->build(world(), &o));
            // The bonus is finished before the manager receives it, and the reference is tested
            // again afterwards in case the object is gone by then.
            if (bonus) world().finishBuilding(bonus.get());
            if (bonus) manager->AddBonus(bonus.get());
        }
    }
    world().destroy(&object());
}

void AddHealth::onTriggerEnter(engine::Collider& other) {
    engine::Object& o = colliderObject(other);
    if (!o.compareTag("Player")) return;
    Health* h = o.getComponent<Health>();
    if (!h) return;
    spawnEffect(*this, TemplateEffect);
    // setHealth clamps to the maximum, so 25 points at 90 of 100 heal 10; the pickup is used up
    // even at full health.
    h->setHealth(h->health() + health);
    world().destroy(&object());
}

void AddScore::onTriggerEnter(engine::Collider& other) {
    if (!colliderObject(other).compareTag("Player")) return;
    spawnEffect(*this, TemplateEffect);
    progress::addScore(engine::Random::range(ScoreMin, ScoreMax));
    world().destroy(&object());
}

void Damage::onTriggerEnter(engine::Collider& other) {
    // A shot stopped earlier in this step (by a shield) hurts nothing more.
    if (const engine::Collider* own = object().getComponent<engine::Collider>(); own && !own->enabled()) return;
    Health* h = colliderObject(other).getComponent<Health>();
    if (!h) return;
    // An absorbed blow ends here: no health change, no counted hit, and no effect or removal from
    // this handler.
    if (Shield::absorb(colliderObject(other), *this)) return;
    // What reaches the ship is the difficulty's share of the blow.
    h->setHealth(h->health() - (h->hero == heroes::Player ? difficulty::damageToShip(damage) : damage));
    // One shot counts as one hit at most: with destroy off, passing through three enemies hurts
    // each but adds a single hit.
    if (playerShot && !hitCounted && h->hero == heroes::Enemy) {
        hitCounted = true;
        progress::addHit();
    }
    if (destroy) {
        spawnEffect(*this, template_);
        world().destroy(&object());
    }
}

void DestroyTimer::update() {
    if (!_active) return;
    // Time runs only while _active is set, and a Timer of 0 fires on the first active frame.
    Timer -= engine::Time::deltaTime();
    if (Timer <= 0) {
        spawnEffect(*this, template_);
        world().destroy(&object());
    }
}

}  // namespace game
