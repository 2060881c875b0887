/*
 * Compares the running season with the authored one and sets the object's active state once from
 * the result.
 */
#include "presentation/SeasonAtive.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"

namespace game {

Season SeasonAtive::currentSeason() {
    const GameManager* gm = GameManager::gameManager();
    return gm ? gm->season() : Season::Summer;
}

void SeasonAtive::onStart() { object().setActive(shownIn(currentSeason(), season, active)); }

}  // namespace game
