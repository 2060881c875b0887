#pragma once
// Signs the player in to the game-services account once per run; lives for the whole run.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

namespace game {

class PlayServicesManager : public engine::Component {
public:
    static PlayServicesManager* Instance() { return instance_.get(); }
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    static constexpr engine::SingletonSlot<PlayServicesManager> instance_{};
    bool registered_ = false;
};

}  // namespace game
