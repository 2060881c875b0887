/*
 * Snaps the start position to whole units and draws a spin rate, then moves and spins the object
 * each frame while Active.
 */
#include "actors/Movemet.h"

#include <cmath>

#include "actors/PixelPerfect.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void Movemet::onStart() {
    engine::Transform& t = transform();
    const Vec3 p = t.position();
    // Truncation goes toward zero: 3.7 becomes 3 and -3.7 becomes -3.
    t.setPosition({std::trunc(p.x), std::trunc(p.y), std::trunc(p.z)});
    rot = {0, 0, engine::Random::range(rotation.x, rotation.y)};
}

void Movemet::update() {
    if (!Active) return;
    engine::Transform& t = transform();
    const float dt = world().time().deltaTime;
    // The heading is read anew each frame, so with movUp a spin bends the path.
    const Vec2 v = movUp ? t.up().xy() * velocity.y : velocity;
    const Vec2 step = PixelPerfect::PixelPerfectMovement(distBuffer, v * dt);
    if (step.x != 0 || step.y != 0) t.translate(Vec3{step});
    if (rot.z != 0) t.setRotation(t.eulerAngles().z + rot.z * dt);
}

}  // namespace game
