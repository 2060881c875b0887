/*
 * Gives each collider its id, enters it into its world's physics simulation when enabled and takes
 * it out when disabled, and describes its outline. Each shape() builds a fresh value from the
 * public fields, so a change to them shows in the next call.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSimulation.h"

namespace engine {

namespace {
std::uint32_t nextColliderId() {
    static std::uint32_t next = 0;
    return ++next;
}
}  // namespace

Collider::Collider() : id_(nextColliderId()) {}

Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return record_ ? record_->rigidbody : nullptr; }

void Collider::onEnable() { Physics::of(world()).simulation().addCollider(this); }

void Collider::onDisable() {
    if (record_) Physics::of(world()).simulation().removeCollider(this);
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    // abs() keeps the corner order the same for a negative size. Size (4, 2) at offset (1, 0)
    // gives (-1, -1), (3, -1), (3, 1), (-1, 1).
    const float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
    s.count = 4;
    s.points[0] = {offset.x - hx, offset.y - hy};
    s.points[1] = {offset.x + hx, offset.y - hy};
    s.points[2] = {offset.x + hx, offset.y + hy};
    s.points[3] = {offset.x - hx, offset.y + hy};
    return s;
}

ColliderShape CircleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.centre = offset;
    s.radius = std::abs(radius);
    return s;
}

ColliderShape PolygonCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    // The array holds 8 points, so of ten the last two are dropped.
    s.count = static_cast<int>(std::min<std::size_t>(points.size(), ColliderShape::kMaxPoints));
    for (int i = 0; i < s.count; ++i) s.points[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i)] + offset;
    return s;
}

}  // namespace engine
