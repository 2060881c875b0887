/*
 * Sways an object by moving it each fixed step by the change in a sine offset, so movement from
 * elsewhere is kept.
 */
#include "actors/SineSweep.h"

#include <cmath>
#include <numbers>

#include "actors/Health.h"
#include "actors/PixelPerfect.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

void SineSweep::fixedUpdate() {
    if (Enemy* e = enemy.get()) {
        if (e->start || e->Death()) return;
        if (const Health* h = e->Health(); h && h->health() <= 0) return;
    }
    phaseTime += world().time().deltaTime;
    // With Amplitude 10 and Frequency 0.5, half a second gives sin(π/2) = 1, an offset of 10.
    const float next = Amplitude * std::sin(2 * std::numbers::pi_v<float> * Frequency * phaseTime);
    const engine::Vec2 step = PixelPerfect::PixelPerfectMovement(distBuffer, Axis * (next - offset));
    offset = next;
    if (step.x != 0 || step.y != 0) transform().translate(engine::Vec3{step});
}

}  // namespace game
