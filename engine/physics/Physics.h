#pragma once
// 2D physics for one world: Box2D 2.4 behind the engine's colliders and bodies.
//
// Units. Scene values are world units (one art pixel each). Box2D works in
// metres; the service divides by pixelsPerMetre() on the way in and multiplies on
// the way out, so nothing outside this folder ever sees a metre.
//
// The step. The world's physicsStep() (after the components' physics ticks) runs
// step(): every transform that code changed goes to its body, Box2D steps, the
// poses of dynamic and kinematic bodies come back into their transforms, and then
// the trigger contacts are delivered:
//   - trigger-enter in the step in which a pair starts to overlap,
//   - trigger-stay in every later step while it still overlaps,
//   - trigger-exit in the step in which it stops overlapping,
// each to every enabled component of both objects, with the other collider.
// Pairs are walked in the order they began, and within a pair the object of the
// collider made first hears first. A pair only exists when at least one
// side is a trigger and the two physics layers meet.
//
// Stopping. When a collider is disabled, or its object deactivated or removed,
// its pairs end at once: trigger-exit goes right then to the partner (and to the
// collider's own object when only the collider was disabled), never to the
// components of an object that is going away. Later calls never see the collider.
//
// Objects moved by setting their transform. Box2D 2.4 makes no contact between
// two kinematic or static bodies, so two things that code moves (a shot and an
// enemy, a pickup and the player) would never meet. Every trigger therefore sits
// on a dynamic Box2D body without gravity, which code moves by setting its
// transform (the trigger's own if its object has no Rigidbody, or one that
// follows a kinematic or static Rigidbody). A trigger body cannot be pushed:
// sensors produce no collision response. Bodies never sleep, since a sleeping
// body stops reporting overlaps.
//
// Ray casts. raycastAll() returns every collider on the mask that the segment
// crosses, nearest first (ties by collider id), each collider once, with the
// point where the ray enters it, the surface normal there and the distance along
// the ray. A collider that contains the start point is hit at distance 0 with the
// normal pointing back along the ray. Triggers are hit unless asked otherwise.
// Queries first bring moved transforms into the simulation, so they see the
// scene as it is now.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class Collider;
class Rigidbody;
class Object;
class PhysicsSimulation;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point{};       // world units
    Vec2 normal{};      // unit length
    float distance = 0; // world units from the origin
    float fraction = 0; // distance / ray length
    Object& object() const;
};

enum class QueryTriggers { Include, Ignore };

class Physics {
public:
    // 8 art pixels to the metre. Box2D 2.4's step grows fastest with the number of
    // moved triggers; with 3,000 of them it costs about 5 ms here at 1 to 8 pixels
    // per metre, 6 ms at 16, 7 ms at 32 and 9 ms at 100 (bench_physics), because the
    // margin Box2D adds around each shape (0.1 m) grows with the scale and with it
    // the pairs it must test. Below 8 nothing is gained, while Box2D's speed limit
    // for bodies moved by velocity (2 m a step) would fall below 800 pixels a
    // second. At 8, shots of 3 pixels are 0.4 m and a 480-pixel screen is 60 m, well
    // inside the sizes Box2D is made for, and its polygon skin on solid shapes
    // (0.01 m) is 0.08 pixel.
    static constexpr float kDefaultPixelsPerMetre = 8.0f;

    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics of a world, made on first use.
    static Physics& of(World& world) { return world.service<Physics>(); }

    float pixelsPerMetre() const;
    // Only before the first collider or body is made; later calls are logged and ignored.
    void setPixelsPerMetre(float ppm);
    Vec2 gravity() const;  // units per second squared; none by default
    void setGravity(Vec2 g);

    std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float distance,
                                       LayerMask mask = LayerMask::everything(),
                                       QueryTriggers triggers = QueryTriggers::Include);
    // The same into a caller's vector (cleared first), so repeated casts allocate nothing.
    void raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryTriggers triggers,
                    std::vector<RaycastHit>& hits);
    // The nearest hit only; false when there is none.
    bool raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                 LayerMask mask = LayerMask::everything(), QueryTriggers triggers = QueryTriggers::Include);

    // One step by hand (the world's physics step calls this with the fixed step).
    void step(float dt);
    // Brings changed transforms, shapes and layers into the simulation.
    void syncTransforms();

    std::size_t bodyCount() const;     // Box2D bodies alive
    std::size_t overlapCount() const;  // trigger pairs overlapping now
    std::uint64_t stepCount() const;

    // For the components (Collider, Rigidbody) only.
    PhysicsSimulation& simulation() { return *sim_; }

private:
    World& world_;
    std::unique_ptr<PhysicsSimulation> sim_;
};

}  // namespace engine
