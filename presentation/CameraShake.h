#pragma once
// Shows the shake of a blow (actors/HitFeel.h) by moving its camera whole art
// pixels away from where it stands, and back when the shake has died away. The
// interface does not move: only the world picture shakes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CameraShake : public engine::Component {
public:
    void onCreate() override;
    void lateUpdate() override;
    void onDisable() override;

    engine::Vec2 offset() const { return applied_; }

private:
    void apply(engine::Vec2 offset);
    engine::Vec2 applied_;
};

}  // namespace game
