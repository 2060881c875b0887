#include "core/PlayServicesManager.h"

#include "core/GameServices.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

void PlayServicesManager::onCreate() {
    if (!instance_.claim(this)) return;
    registered_ = true;
    world().dontDestroyOnLoad(&object());
}

void PlayServicesManager::onStart() {
    if (!registered_) return;
    GameServices& services = GameServices::instance();
    services.activate();
    services.authenticate([](bool) {});  // the game never waits for it
}

void PlayServicesManager::onDestroy() {
    if (registered_) instance_.release(this);
}

}  // namespace game
