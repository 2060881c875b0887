#pragma once
// A 2D physics body for the colliders of its object.
//
//   Dynamic    simulated: gravity (times gravityScale), velocity, pushed by and
//              pushing other bodies; physics writes its pose into the transform
//              after each step. Setting the transform teleports it.
//   Kinematic  moves by its velocity and by code setting the transform; never
//              pushed. Physics writes its pose into the transform after each step.
//   Static     does not move by itself; code may still move the transform.
//
// Box2D moves a body by its velocity at most 2 m a step: 16 units a step, 800
// units a second, at the default 8 pixels per metre. Moves by transform have no limit.
//
// Triggers report contacts with every other collider whatever the body types
// (Physics.h explains how, since Box2D itself has no contacts between two
// kinematic or static bodies). Values are in world units and degrees.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class PhysicsSimulation;

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    bool fixedRotation = false;  // the body never turns by itself
    float linearDamping = 0;
    float angularDamping = 0;

    Vec2 velocity() const;  // units per second
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    // Moves object and body at once (no sweep, no push).
    void setPosition(Vec2 p);
    Vec2 position() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSimulation;
    b2Body* body_ = nullptr;
    float pixelsPerMetre_ = 1;
    Vec2 velocity_{};  // held until the body exists
    float angularVelocity_ = 0;
};

}  // namespace engine
