/*
 * Subscribes to season changes on creation, then sets the object's visibility at start and on each
 * change, both times through shownIn.
 */
#include "presentation/SeasonAtive.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"

namespace game {

Season SeasonAtive::currentSeason() {
    const GameManager* gm = GameManager::gameManager();
    return gm ? gm->season() : Season::Summer;
}

void SeasonAtive::onCreate() {
    GameManager::state(world()).seasonChanged.add(this, &SeasonAtive::onSeasonChanged);
    listening_ = true;
}

// Unsubscribing waits for destruction, not disabling: an object hidden by setActive(false) must
// stay subscribed to be shown again.
void SeasonAtive::onDestroy() {
    if (listening_) GameManager::state(world()).seasonChanged.remove(this, &SeasonAtive::onSeasonChanged);
    listening_ = false;
}

void SeasonAtive::onStart() { object().setActive(shownIn(currentSeason(), season, active)); }

void SeasonAtive::onSeasonChanged(Season now) { object().setActive(shownIn(now, season, active)); }

}  // namespace game
