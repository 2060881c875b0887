/*
 * Spawns a drone for the player and, if the bonus is timed, takes it away again. StartBonus runs
 * first and fills the drone reference that UpdateBonus later reads.
 */
#include "actors/DronBonus.h"

#include "actors/Dron.h"
#include "actors/GameResolution.h"
#include "actors/Health.h"
#include "actors/Player.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace game {

void DronBonus::StartBonus(Player* player) {
    // Returning early does not end the bonus: a timed one still runs out normally.
    if (!TemplateDron) {
        engine::Log::error(engine::cat("Drone bonus \"", object().name, "\" has no drone template"));
        return;
    }
    const engine::Vec2 res = gameResolution();
    // Integer halves, truncated: x from -(w/2) up to w/2 - 1.
    const int halfX = static_cast<int>(res.x) / 2;
    const int halfY = static_cast<int>(res.y) / 2;
    const float x = static_cast<float>(engine::Random::range(-halfX, halfX));
    // Starts 40 units under the bottom edge: a height of 270 gives -135 - 40 = -175.
    const float y = -static_cast<float>(halfY) - 40.0f;
    engine::Object* o = world().spawn(*TemplateDron, {x, y, 0});
    dron = o ? o->getComponent<Dron>() : nullptr;
    if (!dron) {
        engine::Log::error(engine::cat("Drone template \"", TemplateDron->name(), "\" has no Dron"));
        return;
    }
    dron->Attached(player);
}

void DronBonus::UpdateBonus() {
    if (Passive) return;
    _duration += world().time().deltaTime;
    // Zero health makes the drone shrink away through its own death handling instead of vanishing.
    if (_duration > Duration) {
        removeSelf();
        // A drone already shot down is absent and left alone.
        if (Dron* d = dron.get())
            if (Health* h = d->Health()) h->setHealth(0);
    }
}

}  // namespace game
