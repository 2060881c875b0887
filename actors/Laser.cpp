/*
 * Opens and runs damage rays in two halves that meet in each barrel's fields. Attack takes the
 * fire request and either opens a ray or advances the cooldown; update hurts what an open ray
 * meets and closes it when its time is up. Cooldowns advance only inside Attack, so it has to be
 * called with false as well.
 */
#include "actors/Laser.h"

#include "actors/Health.h"
#include "actors/PixelPerfect.h"
#include "actors/Progress.h"
#include "actors/RayHits.h"
#include "core/Difficulty.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

template <class S>
void rayAttack(const Weapon& weapon, std::vector<S>& barrels, const SoundRef& audioSource, bool attack) {
    bool req = attack;
    for (S& b : barrels) {
        if (req && b.CooldownTime >= b.Cooldown) {
            if (!b._attack) {
                weapon.countShot(nullptr);  // a ray opening is one shot
                b.rayHitCounted = false;
            }
            b._attack = true;
            if (!soundPlaying(audioSource)) playSound(audioSource);
            req = true;
        } else {
            b.CooldownTime += engine::Time::deltaTime();
            // A barrel that is not ready withdraws the request from those after it: with Cooldown
            // 1 and times 0.4 and 1.2, the second stays shut and only gains time.
            req = false;
        }
        setAttackFlag(b.animator, req);
    }
}

// Runs the open rays of a weapon; `openTime` names the barrel's open-time field.
template <class S>
void rayTick(Weapon& weapon, std::vector<S>& barrels, float S::*openTime) {
    const float dt = engine::Time::deltaTime();
    for (S& b : barrels) {
        if (!b._attack) continue;
        if (b.*openTime < b.DurationRay) {
            const engine::Transform& t = weapon.transform();
            // The list is a static one that rayActors reuses, so nothing called in this loop may
            // cast another ray.
            for (engine::Object* hit : rayActors(weapon, t.position().xy(), t.up().xy(), kRayLength, b.layerMask)) {
                Health* h = hit->getComponent<Health>();
                if (!h) continue;
                // A ray that reaches the ship hurts as the difficulty says.
                const float rate = static_cast<float>(b.DamageRay) *
                                   (h->hero == heroes::Player ? difficulty::currentFactors().enemyDamage : 1.0f);
                const float d = PixelPerfect::PixelPerfectFloat(rate * dt, b.bufferDamage);
                h->setHealth(h->health() - static_cast<int>(d));
                if (!b.rayHitCounted && h->hero == heroes::Enemy && weapon.playerWeapon()) {
                    b.rayHitCounted = true;
                    progress::addHit();
                }
            }
            // Time is added after the damage, so the last frame may overrun: DurationRay 0.5 at
            // 0.2 a frame hurts on three frames.
            b.*openTime += dt;
        } else {
            b._attack = false;
            b.*openTime = 0;
            // Cleared at closing, so the cooldown counts from the ray's end, not its opening.
            b.CooldownTime = 0;
        }
    }
}

}  // namespace

void Laser::Attack(bool attack) { rayAttack(*this, weaponStructs, audioSource, attack); }
void Laser::update() { rayTick(*this, weaponStructs, &LaserStruct::DurationRayTime); }

void Lighting::Attack(bool attack) { rayAttack(*this, weaponStructs, audioSource, attack); }
void Lighting::update() { rayTick(*this, weaponStructs, &LaserStruct::DurationLightingTime); }

}  // namespace game
