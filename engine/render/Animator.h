#pragma once
// Plays an animation state machine (AnimatorController.h) on its object: it
// advances in the late frame tick (game time, or unscaled time when
// `unscaledTime` is set), takes transitions, and hands the clip's sprite frames
// and property tracks to the object's AnimationTarget components (sprite
// renderers, interface images) and its transform.
//
// Enabling starts over: the default state from its beginning, every bool false
// and every trigger clear. Triggers stay set until a transition uses them up
// or ResetTrigger clears them. A parameter the controller does not have is
// ignored with a warning.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AnimatorController;
struct AnimatorTransition;

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    bool unscaledTime = false;
    float speed = 1;

    void onEnable() override;
    void lateUpdate() override;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // Jumps to a state from its beginning.
    void play(const std::string& stateName);

    // Empty without a controller.
    std::string currentState() const;
    bool isInState(const std::string& stateName) const { return currentState() == stateName; }
    // Seconds in the current state (scaled by the speeds).
    float stateTime() const { return time_; }

    // Advances by dt seconds: what the late frame tick does with the frame time.
    void advance(float dt);

private:
    void reset();
    void enter(int state);
    void apply(bool force);
    bool conditionsHold(const AnimatorTransition& t) const;
    int parameter(const std::string& name) const;

    std::vector<bool> values_;
    int state_ = -1;
    float time_ = 0;
    int shownFrame_ = -2;
    const AnimatorController* started_ = nullptr;
};

}  // namespace engine
