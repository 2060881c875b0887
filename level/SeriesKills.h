#pragma once
// A kill counter with timers of its own and no visible effect in play: the
// badges seen in a level are the spawn manager's.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Image;
}

namespace game {

class SeriesKills : public engine::Component {
public:
    int numberKills = 0;
    int numberEnemy = 0;
    float Cooldown = 0;
    float badgeTimer = 0;
    float ResetTime = 0.5f;
    float killFadeTimer = 0;
    engine::Ref<engine::ui::Image> imageText;
    std::vector<std::shared_ptr<engine::Sprite>> spritesText;
    static constexpr float kWFS = 1.0f;

    void lateUpdate() override;
};

}  // namespace game
