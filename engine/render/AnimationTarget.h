#pragma once
// What an animator drives on its object. Components that show a picture
// (sprite renderers, interface images) implement it; the animator offers every
// clip's sprite frames and property tracks to each of them.
#include <memory>
#include <string>

namespace engine {

struct Sprite;

// The kind bit (Component::kinds()) a component that is an AnimationTarget marks
// itself with in its constructor: an animator looks only at the components that
// carry it.
constexpr unsigned kAnimationTargetKind = 1u << 8;

class AnimationTarget {
public:
    virtual ~AnimationTarget() = default;
    virtual void setAnimatedSprite(const std::shared_ptr<Sprite>& /*sprite*/) {}
    // A property track's value ("color" has 4 values, "alpha" 1, "position" and
    // "scale" 2, "rotation" 1, or any name the component knows). Returns true
    // when the component took it; "position", "scale" and "rotation" that no
    // component takes go to the object's local transform.
    virtual bool setAnimatedProperty(const std::string& /*property*/, const float* /*values*/, int /*count*/) {
        return false;
    }
};

}  // namespace engine
