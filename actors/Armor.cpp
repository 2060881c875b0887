#include "actors/Armor.h"

#include "actors/Health.h"
#include "actors/Player.h"
#include "engine/core/World.h"

namespace game {

namespace {
// Dead hit points cannot be given back (the setter ignores a dead actor); an
// armour that has lost its character, or whose character has died, is done.
bool gone(const Health* h) { return !h || h->Death(); }
}  // namespace

void Armor::StartBonus(Player* player) {
    health = player ? player->Health() : nullptr;
    if (Health* h = health.get()) startHealth = h->health();
}

void Armor::UpdateBonus() {
    Health* h = health.get();
    if (gone(h)) {
        removeSelf();
        return;
    }
    if (h->health() < startHealth) {
        Charges -= 1;
        h->setHealth(startHealth);
    }
    if (Charges <= 0 || _duration > Duration) removeSelf();
    _duration += world().time().deltaTime;
}

void ArmorPassive::StartBonus(Player* player) {
    _player = player;
    health = player ? player->Health() : nullptr;
    if (Health* h = health.get()) startHealth = h->health();
}

void ArmorPassive::UpdateBonus() {
    Health* h = health.get();
    if (gone(h) || !_player) {
        removeSelf();
        return;
    }
    const int lost = startHealth - h->health();
    if (lost > 0) {
        const int back = static_cast<int>(static_cast<float>(lost) * static_cast<float>(PassiveArmor) / 100.0f);
        h->setHealth(h->health() + back);
        startHealth = h->health();
    }
    if (_player->Death()) removeSelf();
}

}  // namespace game
