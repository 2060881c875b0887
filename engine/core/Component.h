#pragma once
// A behaviour attached to a scene object. The engine calls its hooks at fixed
// moments of the frame (see Runtime.h for the order).
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Collider;

// Which of the per-frame hooks a component type overrides; only those are called.
enum HookBits : unsigned {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookGui = 1u << 3,
    kHookBeforeDraw = 1u << 4,
    kHookAll = 0x1Fu,
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Disabling calls the disable hook and stops the ticks; enabling calls the enable hook.
    void setEnabled(bool on);
    // Enabled and on an object that is active in its hierarchy.
    bool isActiveAndEnabled() const;

    // --- hooks -----------------------------------------------------------
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onGui() {}
    // After the late ticks, before the frame is drawn: the last word on what this
    // frame's picture shows (the scene fade decides its opacity here, so that it
    // can be drawn into the world picture before that is scaled up).
    virtual void beforeDraw() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // --- timed routines ----------------------------------------------------
    // Starts a routine owned by this component; its first step runs inside this call.
    RoutineHandle startRoutine(Routine routine);
    // Starts a routine owned by this component that also ends when the routine
    // calling this ends or is stopped (a blink beside a wait, say). Called
    // outside a routine, it is startRoutine.
    RoutineHandle startChildRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    std::size_t runningRoutines() const { return routines_.size(); }
    // Calls fn first after `delay` seconds of game time, then every `period` seconds.
    RoutineHandle invokeRepeating(std::function<void()> fn, float delay, float period);

    unsigned hookMask() const { return hookMask_; }

    // Bits a service marks its own component types with in their constructors
    // (engine/ui/UiKinds.h), so that code walking many objects every frame finds
    // them with Object::componentOfKind rather than a search by type.
    unsigned kinds() const { return kinds_; }

    // Computes which ticks T overrides, from the types of its member functions.
    template <class T>
    static constexpr unsigned hookMaskOf() {
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>) m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onGui), decltype(&Component::onGui)>) m |= kHookGui;
        if constexpr (!std::is_same_v<decltype(&T::beforeDraw), decltype(&Component::beforeDraw)>) m |= kHookBeforeDraw;
        return m;
    }

protected:
    void addKinds(unsigned k) { kinds_ |= k; }

private:
    friend class World;
    friend class Object;
    friend class RoutineScheduler;

    unsigned kinds_ = 0;

    Object* object_ = nullptr;
    unsigned hookMask_ = kHookAll;
    bool enabled_ = true;
    bool created_ = false;    // creation hook has run
    bool live_ = false;       // enable hook has run and disable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool removing_ = false;   // removal scheduled or under way
    int tickIndex_[5] = {-1, -1, -1, -1, -1};
    std::vector<RoutineEntry*> routines_;
};

}  // namespace engine
