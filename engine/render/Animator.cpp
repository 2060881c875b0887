/*
 * Runs one controller's state machine and writes the current clip's pose to the object's targets
 * and transform. A late tick goes through advance(): time moves on, apply() shows the pose, then
 * at most one transition is taken, and enter() shows the new state's first pose in the same tick.
 * values_ runs parallel to the controller's parameters and state_ indexes its states. started_
 * remembers which controller both were built for; setBool(), play() and advance() compare it first
 * and reset() when the controller was swapped.
 */
#include "engine/render/Animator.h"

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/AnimationTarget.h"
#include "engine/render/AnimatorController.h"

namespace engine {

void Animator::onEnable() { reset(); }

// Leaves state_ at -1 and values_ empty when there is no controller or it has no states; advance()
// then does nothing.
void Animator::reset() {
    started_ = controller.get();
    state_ = -1;
    values_.clear();
    if (!controller || controller->states.empty()) return;
    values_.assign(controller->parameters.size(), false);
    enter(controller->defaultState);
}

void Animator::lateUpdate() { advance((unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed); }

int Animator::parameter(const std::string& name) const {
    if (!controller) return -1;
    const int i = controller->parameterIndex(name);
    if (i < 0) {
        // Shared by all animators, so a wrong name is reported once per controller and parameter,
        // not on each call of each object.
        static std::set<std::string> warned;
        if (warned.insert(controller->name + "/" + name).second)
            Log::warning(cat("Animator on ", object().path(), ": parameter \"", name, "\" does not exist"));
    }
    return i;
}

void Animator::setBool(const std::string& name, bool value) {
    if (controller.get() != started_) reset();
    const int i = parameter(name);
    // The size test matters for a controller without states: the name may be found there while
    // values_ was never filled.
    if (i >= 0 && static_cast<std::size_t>(i) < values_.size()) values_[static_cast<std::size_t>(i)] = value;
}

// Looks the name up itself instead of through parameter(), so an unknown name reads as false
// without a warning.
bool Animator::getBool(const std::string& name) const {
    if (!controller) return false;
    const int i = controller->parameterIndex(name);
    return i >= 0 && static_cast<std::size_t>(i) < values_.size() && values_[static_cast<std::size_t>(i)];
}

void Animator::setTrigger(const std::string& name) { setBool(name, true); }
void Animator::resetTrigger(const std::string& name) { setBool(name, false); }

// Ignores transitions and their conditions and leaves set triggers alone. Naming the current state
// restarts it.
void Animator::play(const std::string& stateName) {
    if (controller.get() != started_) reset();
    if (!controller) return;
    const int s = controller->stateIndex(stateName);
    if (s < 0) {
        Log::warning(cat("Animator on ", object().path(), ": no state \"", stateName, "\""));
        return;
    }
    enter(s);
}

std::string Animator::currentState() const {
    if (!controller || state_ < 0 || static_cast<std::size_t>(state_) >= controller->states.size()) return {};
    return controller->states[static_cast<std::size_t>(state_)].name;
}

void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    apply(true);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions)
        if (values_[static_cast<std::size_t>(c.parameter)] != c.value) return false;
    if (t.afterClip) {
        const auto& s = controller->states[static_cast<std::size_t>(state_)];
        // A state without a clip counts as length 0, so it may leave at once. time_ is not wrapped
        // for looping clips, so they too pass this test after one round.
        const float length = s.clip >= 0 ? controller->clips[static_cast<std::size_t>(s.clip)].length : 0.0f;
        if (time_ < length) return false;
    }
    return true;
}

void Animator::advance(float dt) {
    if (controller.get() != started_) reset();
    if (!controller || state_ < 0) return;
    const AnimatorController& c = *controller;
    // The animator's own speed is already in dt when it comes from lateUpdate(); the state's speed
    // multiplies on top. A 0.02 s frame at state speed 1.5 adds 0.03 s.
    time_ += dt * c.states[static_cast<std::size_t>(state_)].speed;
    // The state's pose at its new time first, so that a clip left at its end shows its last key.
    apply(false);

    const AnimatorTransition* chosen = nullptr;
    // Pass 0 looks only at transitions from any state, pass 1 at those of the current state, so
    // the former win wherever they stand in the list.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        for (const AnimatorTransition& t : c.transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            if (!conditionsHold(t)) continue;
            bool usesTrigger = false;
            for (const AnimatorCondition& cond : t.conditions)
                usesTrigger |= c.parameters[static_cast<std::size_t>(cond.parameter)].kind == AnimatorParameterKind::Trigger;
            if (t.from == -1 && t.to == state_ && !usesTrigger) continue;  // would restart every frame
            chosen = &t;
            break;
        }
    }
    if (chosen) {
        // Only the triggers this transition asked for are used up; others stay set. They are
        // cleared before enter(), which calls into components, so a trigger set again from there
        // is kept.
        for (const AnimatorCondition& cond : chosen->conditions)
            if (c.parameters[static_cast<std::size_t>(cond.parameter)].kind == AnimatorParameterKind::Trigger)
                values_[static_cast<std::size_t>(cond.parameter)] = false;
        enter(chosen->to);
    }
}

void Animator::apply(bool force) {
    const auto& s = controller->states[static_cast<std::size_t>(state_)];
    // No frame index equals -2, so the first frame of the entered state is set even when its index
    // matches the one shown before.
    if (force) shownFrame_ = -2;
    if (s.clip < 0) return;
    const AnimationClip& clip = controller->clips[static_cast<std::size_t>(s.clip)];
    // Sprites change only when the frame does, so that code may set a picture between frames.
    const int frame = clip.frameAt(time_);
    const bool newFrame = frame >= 0 && frame != shownFrame_;
    if (!newFrame && clip.tracks.empty()) return;  // most frames of a sprite animation: nothing to set
    // The object's targets, looked up only when something is set: this runs for
    // every animated object every frame.
    std::vector<AnimationTarget*> targets;
    for (const auto& comp : object().components())
        if (comp->kinds() & kAnimationTargetKind)
            if (auto* t = dynamic_cast<AnimationTarget*>(comp.get())) targets.push_back(t);

    if (newFrame) {
        shownFrame_ = frame;
        for (AnimationTarget* t : targets) t->setAnimatedSprite(clip.frames[static_cast<std::size_t>(frame)]);
    }
    if (clip.tracks.empty()) return;
    float t = time_;
    // Wraps the time for the tracks: 1.3 s in a looping clip of 0.5 s samples at 0.3 s. Without
    // looping, sample() holds the last key.
    if (clip.loop && clip.length > 0) t = std::fmod(time_, clip.length);
    for (const AnimationClip::Track& track : clip.tracks) {
        float v[4] = {};
        track.sample(t, v);
        bool taken = false;
        // The |= calls every target even after one has taken the value, so several pictures can
        // follow the same track. One taker is enough to keep it from the transform.
        for (AnimationTarget* target : targets) taken |= target->setAnimatedProperty(track.property, v, track.count);
        if (taken) continue;
        Transform& tr = transform();
        if (track.property == "position") {
            const Vec3 p = tr.localPosition();
            tr.setLocalPosition({v[0], track.count > 1 ? v[1] : p.y, p.z});
        } else if (track.property == "scale") {
            const Vec3 sc = tr.localScale();
            // A track with one value scales both axes alike: 0.5 gives (0.5, 0.5). A position
            // track with one value keeps y instead.
            tr.setLocalScale({v[0], track.count > 1 ? v[1] : v[0], sc.z});
        } else if (track.property == "rotation") {
            tr.setLocalRotation(v[0]);
        }
    }
}

}  // namespace engine
