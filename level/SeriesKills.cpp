#include "level/SeriesKills.h"

#include "engine/core/World.h"

namespace game {

void SeriesKills::lateUpdate() {
    const float dt = world().time().deltaTime;
    if (killFadeTimer < ResetTime) killFadeTimer += dt;
    if (badgeTimer < Cooldown) badgeTimer += dt;
}

}  // namespace game
