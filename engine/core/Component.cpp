/*
 * Connects a component to its object's World, which runs the lifecycle hooks and the routine
 * scheduler. The functions here check that the component is attached and in a fit state, then hand
 * the work over.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    // Routines are stopped before the component's memory goes, so that none resumes on a dead
    // owner.
    if (!routines_.empty() && object_) object_->world().routines().stopAll(this);
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Recorded even if the return below skips the hooks, so the choice is kept while the object is
    // inactive or still being built.
    enabled_ = on;
    if (!object_ || removing_ || object_->building_ || !object_->activeInHierarchy()) return;
    if (on) {
        // Creation has to come before enabling, as a component that began disabled may not have
        // been created yet.
        world().createComponent(this);
        world().enableComponent(this);
    } else {
        world().disableComponent(this);
    }
}

bool Component::isActiveAndEnabled() const { return live_; }

RoutineHandle Component::startRoutine(Routine routine) {
    if (!object_ || removing_ || !object_->activeInHierarchy()) {
        // An inactive object cannot run routines; the routine never starts.
        return {};
    }
    return world().routines().start(this, std::move(routine));
}

RoutineHandle Component::startChildRoutine(Routine routine) {
    if (!object_ || removing_ || !object_->activeInHierarchy()) return {};
    return world().routines().startChild(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (object_) world().routines().stop(this, handle);
}

void Component::stopAllRoutines() {
    if (object_ && !routines_.empty()) world().routines().stopAll(this);
}

namespace {
struct Repeating {
    std::function<void()> call;
    float delay = 0;   // game time before the first call
    float period = 0;  // game time between calls
};

// Takes r by value so that the callable lives in the coroutine's own frame across the waits. The
// loop has no exit and runs until the routine is stopped; a delay of 2 and a period of 0.5 make
// calls due at about 2, 2.5 and 3 seconds.
Routine repeat(Repeating r) {
    co_await WaitForSeconds{r.delay};
    for (;;) {
        r.call();
        co_await WaitForSeconds{r.period};
    }
}
}  // namespace

RoutineHandle Component::invokeRepeating(std::function<void()> fn, float delay, float period) {
    return startRoutine(repeat({.call = std::move(fn), .delay = delay, .period = period}));
}

}  // namespace engine
