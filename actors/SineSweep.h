#pragma once
// Sways an enemy from side to side (or along any axis) on a sine wave while it
// roams, on top of its own glide toward its goal. Stops during the fly-in and
// once the enemy is dying, so deaths shrink or drift in place.
#include "actors/Enemy.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class SineSweep : public engine::Component {
public:
    // --- authored ----------------------------------------------------------------
    engine::Ref<Enemy> enemy;       // the enemy it sways; absent: the object sways for ever
    float Amplitude = 0;            // units to each side
    float Frequency = 0.5f;         // full sways per second
    engine::Vec2 Axis{1, 0};        // direction of the sway
    // --- run time ----------------------------------------------------------------
    float phaseTime = 0;            // seconds of swaying so far
    float offset = 0;               // current distance along the axis from the unswayed path
    engine::Vec2 distBuffer{};      // sub-unit remainder of the snapped moves

    void fixedUpdate() override;
};

}  // namespace game
