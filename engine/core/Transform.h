#pragma once
// The scene node of an object: local position, rotation about z (degrees) and
// scale relative to the parent, and the world values derived from them.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }  // degrees about z
    void setLocalRotation(float deg) { localRotation_ = deg; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;  // world rotation about z, degrees
    void setRotation(float deg);
    Vec3 lossyScale() const;
    // Euler angles as the engine reports them: each in [0, 360).
    Vec3 eulerAngles() const { return {0, 0, normalizeDegrees(rotation())}; }
    Vec3 localEulerAngles() const { return {0, 0, normalizeDegrees(localRotation_)}; }

    // The object's own axes in world space.
    Vec3 up() const;
    void setUp(Vec3 dir);  // turns the object so its up axis points along dir (in the xy plane)
    Vec3 right() const;
    void translate(Vec3 d) { setPosition(position() + d); }
    void rotate(float deg) { localRotation_ += deg; }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world position and rotation when worldPositionStays.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return children_.at(i); }
    Transform* find(const std::string& path) const;  // "a/b/c" below this node
    Transform& root();
    int siblingIndex() const;
    bool isChildOf(const Transform& other) const;

private:
    friend class World;
    friend class Object;
    Object& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
