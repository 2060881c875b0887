/*
 * Keeps velocities in world units and degrees for callers while Box2D works in metres and radians,
 * converting at each call. Until a body exists the stored fields answer; afterwards Box2D does,
 * and the setters write both. Enabling and disabling hand the component to the world's simulation.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSimulation.h"

namespace engine {

Vec2 Rigidbody::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * pixelsPerMetre_, v.y * pixelsPerMetre_};
}

void Rigidbody::setVelocity(Vec2 v) {
    velocity_ = v;
    // At 8 pixels per metre, 16 units per second becomes 2 metres per second.
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x / pixelsPerMetre_, v.y / pixelsPerMetre_));
}

float Rigidbody::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

// The transform is the truth between steps; the body follows it at the next step or query.
void Rigidbody::setPosition(Vec2 p) {
    Transform& t = transform();
    // The old z goes back in, so a 2D move leaves it unchanged.
    t.setPosition({p.x, p.y, t.position().z});
}

Vec2 Rigidbody::position() const { return transform().position().xy(); }

void Rigidbody::onEnable() { Physics::of(world()).simulation().addRigidbody(this); }

void Rigidbody::onDisable() { Physics::of(world()).simulation().removeRigidbody(this); }

}  // namespace engine
