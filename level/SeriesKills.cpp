/*
 * Advances two timers each frame, each one only until it reaches its limit.
 */
#include "level/SeriesKills.h"

#include "engine/core/Time.h"

namespace game {

void SeriesKills::lateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (killFadeTimer < ResetTime) killFadeTimer += dt;
    if (badgeTimer < Cooldown) badgeTimer += dt;
}

}  // namespace game
