#pragma once
// Registers the physics components with the data registry: "BoxCollider",
// "CircleCollider", "PolygonCollider" (fields isTrigger, offset and their shape)
// and "Rigidbody" (bodyType "Dynamic" | "Kinematic" | "Static", gravityScale,
// fixedRotation, linearDamping, angularDamping). Layer masks in data are lists of
// physics layer names, or a whole number of bits.
namespace engine {

void registerPhysicsComponents();

}  // namespace engine
