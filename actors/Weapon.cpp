/*
 * Joins a weapon's Attack to its actor's fire lists, at creation or later through Attached.
 */
#include "actors/Weapon.h"

namespace game {

void Weapon::onCreate() {
    // A weapon with no hero yet joins nothing here and waits for Attached.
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

}  // namespace game
