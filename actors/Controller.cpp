/*
 * Rescales the movement box once at start, then clamps every move into it.
 */
#include "actors/Controller.h"

#include "actors/GameResolution.h"
#include "actors/PixelPerfect.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void Controller::onStart() {
    const engine::Vec2 res = gameResolution();
    // These are half extents: 100 by 50 becomes 200 by 100 at 960 × 540. Running this twice would
    // scale twice.
    scaleMap = {scaleMap.x * res.x / 480.0f, scaleMap.y * res.y / 270.0f};
}

void Controller::Move(engine::Vec2 velocity) {
    engine::Rigidbody* body = rb2.get();
    if (!body) return;
    engine::Vec2 p = body->position() + PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity);
    p = PixelPerfect::Clamp2D(p, centerMap - scaleMap, centerMap + scaleMap);
    body->setPosition(p);
}

}  // namespace game
