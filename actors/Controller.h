#pragma once
// Moves a physics body in pixel-snapped steps and keeps it inside a movement box
// that was authored for a 480 × 270 screen and is rescaled to the game resolution.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Controller : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb2;
    engine::Vec2 scaleMap{};
    engine::Vec2 centerMap{};
    engine::Vec2 distanceBuffer{};

    engine::Vec2 ScaleMap() const { return scaleMap; }
    engine::Vec2 CenterMap() const { return centerMap; }

    void onStart() override;
    // velocity is this step's displacement; there is no time factor.
    void Move(engine::Vec2 velocity);
};

}  // namespace game
