#pragma once
// Colliders: the shapes that 2D physics sees, in world units (art pixels).
//
// A collider sits on a scene object and follows that object's world position,
// rotation and scale. It belongs to the object's Rigidbody when the object has
// one; otherwise the physics world gives it a body of its own that goes wherever
// code puts the object's transform (the usual case for shots, pickups and actors
// moved in whole pixels).
//
// A trigger (isTrigger) reports trigger-enter, trigger-stay and trigger-exit
// contacts to every component of both objects, with the other collider, after
// each physics step, for every pair whose physics layers meet (PhysicsLayers).
// Two colliders of the same object never meet. Non-trigger colliders block
// dynamic bodies. A disabled collider, or one on an inactive or removed object,
// takes part in nothing; its current overlaps end at once (see Physics.h).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Fixture;

namespace engine {

class Rigidbody;
class PhysicsSimulation;
struct BodyRecord;

// A collider's outline in its object's frame, in world units before the
// object's scale: a circle or a convex polygon of at most 8 points.
struct ColliderShape {
    static constexpr int kMaxPoints = 8;
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Polygon;
    Vec2 centre{};
    float radius = 0;
    std::array<Vec2, kMaxPoints> points{};
    int count = 0;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec2 offset{};  // of the shape from the object's origin, before scale

    // The outline as it is now (the physics world picks up changes before each step).
    virtual ColliderShape shape() const = 0;

    // The Rigidbody that moves this collider, or null for a collider moved by its transform.
    Rigidbody* attachedRigidbody() const;
    // True while physics simulates it: enabled, on an active object, with a shape of some size.
    bool simulated() const { return fixture_ != nullptr; }
    // How many colliders overlap it now (trigger pairs only).
    int overlapCount() const { return overlaps_; }
    // Stable number of this collider for the run (orders ties between ray hits).
    std::uint32_t id() const { return id_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSimulation;
    std::uint32_t id_;
    b2Fixture* fixture_ = nullptr;
    BodyRecord* record_ = nullptr;
    ColliderShape builtShape_{};
    bool builtTrigger_ = false;
    bool built_ = false;  // a fixture was made (or found degenerate) for builtShape_
    int layer_ = 0;       // layer the fixture was filtered with
    int overlaps_ = 0;
};

// An axis-aligned box (turned with the object).
class BoxCollider : public Collider {
public:
    Vec2 size{1, 1};
    ColliderShape shape() const override;
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override;
};

// A convex polygon of 3 to 8 points around the object's origin (plus offset).
// More points, or a concave outline, use the convex hull of the first 8.
class PolygonCollider : public Collider {
public:
    std::vector<Vec2> points;
    ColliderShape shape() const override;
};

}  // namespace engine
