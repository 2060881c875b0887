#include "actors/Regeneration.h"

#include "actors/Health.h"
#include "actors/Player.h"
#include "actors/Progress.h"
#include "engine/core/World.h"

namespace game {

namespace {
// At most one heal per frame; a Force above the frame rate lets the
// accumulator grow. The setter clamps at the maximum and ignores a dead actor.
void heal(Health& h, float force, float& accumulator, int amount) {
    accumulator += force * h.world().time().deltaTime;
    if (accumulator > 1) {
        accumulator -= 1;
        h.setHealth(h.health() + amount);
    }
}
}  // namespace

void Regeneration::StartBonus(Player* player) {
    health = player ? player->Health() : nullptr;
    playerLevel = progress::playerLevel();
}

void Regeneration::UpdateBonus() {
    Health* h = health.get();
    if (!h) {
        removeSelf();
        return;
    }
    heal(*h, Force, _force, playerLevel);
    _duration += world().time().deltaTime;
    if (destroy()) removeSelf();
}

void RegenerationPassive::StartBonus(Player* player) {
    _player = player;
    health = player ? player->Health() : nullptr;
    playerLevel = progress::playerLevel();
}

void RegenerationPassive::UpdateBonus() {
    Health* h = health.get();
    if (!h || !_player) {
        removeSelf();
        return;
    }
    heal(*h, Force, _force, playerLevel);
    if (_player->Death()) removeSelf();
}

}  // namespace game
