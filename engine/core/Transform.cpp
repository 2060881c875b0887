/*
 * Places objects in a tree: each transform stores position, angle about z and scale relative to
 * its parent, and world values are worked out on each call by walking up the parents. The world
 * setters go the other way and store the local value that gives the wanted result. Reparenting
 * must keep both sides of the link, parent_ and children_, in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Vec3 rotateZ(Vec3 v, float deg) {
    const float r = deg * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Scale, then rotation, then offset, then the parent's turn. With scale 2, angle 90 and position
// (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vec3 Transform::transformPoint(Vec3 p) const {
    Vec3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    Vec3 local = rotateZ(scaled, localRotation_) + localPosition_;
    return parent_ ? parent_->transformPoint(local) : local;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 d = rotateZ(p - localPosition_, -localRotation_);
    // Keeps a scale of 0 from dividing by zero; the result is then very large instead.
    auto safe = [](float v) { return std::abs(v) > 1e-9f ? v : 1e-9f; };
    return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vec3 p) { localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p; }

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::setRotation(float deg) { localRotation_ = parent_ ? deg - parent_->rotation() : deg; }

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 ps = parent_->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

Vec3 Transform::up() const { return rotateZ({0, 1, 0}, rotation()); }
Vec3 Transform::right() const { return rotateZ({1, 0, 0}, rotation()); }

void Transform::setUp(Vec3 dir) {
    if (std::abs(dir.x) < 1e-9f && std::abs(dir.y) < 1e-9f) return;
    // The angle is measured from the y axis: (1, 0) gives -90, and up() then returns (1, 0).
    setRotation(std::atan2(-dir.x, dir.y) * kRad2Deg);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    // Read while the old parent still applies. Only position and angle are restored below; the
    // local scale stays, so the world scale may change.
    const Vec3 pos = position();
    const float rot = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.world().noteTreeChange();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
    }
    // Activity in the hierarchy may change with the new parent.
    Object& o = owner_;
    const bool on = o.activeSelf();
    // Set to the opposite first, so that setActive() is called with a value that differs from the
    // stored one.
    o.activeSelf_ = !on;
    o.setActive(on);
}

Transform* Transform::find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name != head) continue;
        if (slash == std::string::npos) return c;
        // A failed search goes on with the next child of the same name, so "arm/hand" finds the
        // first arm that has a hand.
        if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
