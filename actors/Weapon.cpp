/*
 * Puts a weapon's Attack on its hero's fire lists and credits the player's shots to the progress
 * record.
 */
#include "actors/Weapon.h"

#include <vector>

#include "actors/Health.h"
#include "actors/Pickups.h"
#include "actors/Progress.h"
#include "engine/core/Object.h"

namespace game {

void Weapon::onCreate() {
    // A weapon without an authored hero joins no list here and waits for Attached.
    if (Heroes* h = hero.get()) h->AddAttack(this, &Weapon::Attack);
}

void Weapon::Attached(Heroes* _hero) {
    hero = _hero;
    if (_hero) _hero->AddAttack(this, &Weapon::Attack);
}

void Weapon::Attached(Heroes* _hero, int indexButton) {
    hero = _hero;
    if (!_hero) return;
    if (indexButton == 1) _hero->AddAttackR(this, &Weapon::Attack);
    else if (indexButton == 0) _hero->AddAttack(this, &Weapon::Attack);
}

bool Weapon::playerWeapon() const {
    const Heroes* h = hero.get();
    return h && h->Health() && h->Health()->hero == heroes::Player;
}

void Weapon::countShot(engine::Object* spawned) const {
    if (!playerWeapon()) return;
    progress::addShot();
    // The shot is already counted by now, even when nothing was spawned; only the marking of
    // damage triggers needs an object.
    if (!spawned) return;
    std::vector<Damage*> triggers;
    spawned->getComponentsInChildren<Damage>(triggers, true);
    for (Damage* d : triggers) d->playerShot = true;
}

}  // namespace game
