/*
 * Advances two timers by the frame time until each reaches its own limit.
 */
#include "level/SeriesKills.h"

#include "engine/core/Time.h"

namespace game {

void SeriesKills::lateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (resetTime < ResetTime) resetTime += dt;
    if (cooldown < Cooldown) cooldown += dt;
}

}  // namespace game
