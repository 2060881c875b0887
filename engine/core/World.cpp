/*
 * Runs a world's frame and keeps track of which objects and components are created, enabled,
 * ticking, started or removed. A component goes through createComponent, enableComponent and the
 * start queue before runTick calls it, and disableComponent takes it out of the ticks again. Hooks
 * may add, disable or remove things while lists are being walked, so handles are checked after
 * hooks, tick slots are blanked instead of erased, and removed memory waits in two graveyards.
 * compactTicks closes the gaps and frees that memory near the end of runFrame, once removals and a
 * pending scene load are done.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
// One per thread: a world's frame on one thread never changes what another thread's code reads.
thread_local World* g_current = nullptr;
thread_local std::vector<World*> g_live;  // the worlds of this thread, oldest first
}

// Members are built in declaration order: time_ exists before the scheduler that is given it, but
// the events and services_ come after scenes_, so the SceneManager constructor must not use them
// through the world it receives.
World::World()
    : routines_(std::make_unique<RoutineScheduler>(time_)), scenes_(std::make_unique<SceneManager>(*this)) {
    g_live.push_back(this);
    // The new world is current from here on, before its first frame, so the Time accessors already
    // read it while a scene is being set up.
    g_current = this;
}

// Makes itself current while it is torn down, so that destroy hooks asking World::get() or Time
// reach this world. With worlds A and B and B current, destroying A leaves B current, while
// destroying B makes A current.
World::~World() {
    World* before = g_current;
    g_current = this;
    clear();
    // Only after clear(), whose removals still call stopAll on the scheduler.
    routines_.reset();
    g_live.erase(std::find(g_live.begin(), g_live.end(), this));
    // Back to the world that was current, or to the newest one still alive when it was this one.
    g_current = before != this ? before : g_live.empty() ? nullptr : g_live.back();
}

World* World::current() { return g_current; }

// Needs a world on the calling thread; the assert checks that only in builds that keep asserts.
World& World::get() {
    assert(g_current && "no world is running");
    return *g_current;
}

// --- objects ------------------------------------------------------------------

Object* World::newObject(const std::string& name, Object* parent, bool building) {
    auto obj = std::make_unique<Object>(*this, name);
    Object* raw = obj.get();
    // index_ is the object's slot in objects_. removeObjectNow uses it to move the object out, so
    // it must match the slot at all times; compactTicks rewrites it when slots shift.
    raw->index_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(obj));
    // An object added under a tree still being built is building too, even through createObject,
    // so its hooks also wait for finishBuilding.
    raw->building_ = building || (parent && parent->building_);
    if (parent) {
        // Both ends of the link are written directly, without setParent: the new object has
        // default local values, so there is no world position to preserve.
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return raw;
}

Object* World::createObject(const std::string& name, Object* parent) { return newObject(name, parent, false); }

Object* World::createObjectForBuilding(const std::string& name, Object* parent) {
    return newObject(name, parent, true);
}

// Works in two passes: the first settles the flags of the whole tree, the second runs hooks, so a
// hook that looks at another part of the tree finds its active state already decided.
void World::finishBuilding(Object* root) {
    // Document order: each object before its children, depth first.
    std::vector<Ref<Object>> order;
    // An explicit stack with the children pushed in reverse gives document order: for R with
    // children A and B, B then A are pushed, so A and everything below it come out before B.
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        order.emplace_back(o);
        const auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
    for (auto& r : order) {
        Object* o = r.get();
        o->building_ = false;
        Transform* p = o->transform_.parent_;
        // The parent comes earlier in the order, so its flag is already final; for the root it is
        // the state of the parent outside this tree.
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->object().activeInHierarchy_);
    }
    for (auto& r : order) {
        Object* o = r.get();
        // A hook of an earlier object may have removed or deactivated this one; the handle is then
        // empty or the flag is off.
        if (!o || o->removing_ || !o->activeInHierarchy_) continue;
        // Walked by index with the size read again each time, because a hook may add components
        // and so move the vector's storage. One already created is not created twice, thanks to
        // created_.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->removing_) continue;
            createComponent(c);
            if (r.get() && c->enabled_ && o->activeInHierarchy_ && !c->removing_) enableComponent(c);
            if (!r.get()) break;  // a creation hook removed the object at once
        }
    }
}

Object* World::spawn(const ObjectTemplate& tmpl, Vec3 position, float rotation, Object* parent) {
    Object* root = tmpl.build(*this, parent);
    if (!root) {
        Log::error(cat("Template \"", tmpl.name(), "\" could not be spawned"));
        return nullptr;
    }
    // Both are world values, set before finishBuilding so that the creation hooks see the object
    // where it was spawned and not at the template's own place.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    // A creation hook may remove the root at once; the handle then turns the result into null
    // instead of a pointer to a removed object.
    Ref<Object> keep(root);
    finishBuilding(root);
    return keep.get();
}

// Does nothing while the object is being built, inactive or going away: finishBuilding or activate
// runs these hooks later in the first two cases.
void World::runHooksAfterAdd(Component* c) {
    Object* o = c->object_;
    if (o->building_ || !o->activeInHierarchy_ || o->removing_) return;
    Ref<Component> keep(c);
    createComponent(c);
    if (keep && c->enabled_ && o->activeInHierarchy_ && !c->removing_) enableComponent(c);
}

// Runs onCreate once in a component's life. The flag is set before the hook, so a nested
// activation that reaches the same component does not call it again.
void World::createComponent(Component* c) {
    if (c->created_) return;
    c->created_ = true;
    c->onCreate();
}

// Puts the component into the tick lists its hookMask_ names and queues its start. live_ is set
// before onEnable, which makes a nested call return at once.
void World::enableComponent(Component* c) {
    if (c->live_ || c->removing_) return;
    c->live_ = true;
    ++treeChanges_;
    Ref<Component> keep(c);
    c->onEnable();
    // onEnable may have removed or disabled the component; it must not enter the lists then, since
    // no later disable would take it out.
    if (!keep || !c->live_) return;
    // One bit per Tick value: a mask of 5 has bits 0 and 2 and joins the kUpdate and kFixed lists.
    const unsigned mask = c->hookMask_;
    for (int t = 0; t < kTickCount; ++t) {
        if (mask & (1u << t)) {
            // The slot is remembered so that disableComponent can find it without a search.
            c->tickIndex_[t] = static_cast<int>(ticks_[t].size());
            ticks_[t].push_back(c);
        }
    }
    // A start happens once: after onStart, re-enabling queues nothing. startQueued_ prevents a
    // second entry when a component is disabled and enabled again before its start.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.emplace_back(c);
    }
}

void World::disableComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    ++treeChanges_;
    for (int t = 0; t < kTickCount; ++t) {
        if (c->tickIndex_[t] >= 0) {
            // Blanked, not erased: runTick may be walking this list, and erasing would shift the
            // components after this slot and make their tickIndex_ wrong. The dirty flag asks
            // compactTicks to close the gap.
            ticks_[t][static_cast<std::size_t>(c->tickIndex_[t])] = nullptr;
            c->tickIndex_[t] = -1;
            ticksDirty_[t] = true;
        }
    }
    c->onDisable();
}

// Activates the object's own components before its children, creating those that never had
// onCreate because the object was inactive until now. The walk stops as soon as a hook removes the
// object or deactivates it again.
void World::activate(Object* obj) {
    obj->activeInHierarchy_ = true;
    Ref<Object> keep(obj);
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->removing_) continue;
        createComponent(c);
        if (!keep || !obj->activeInHierarchy_) return;
        if (c->enabled_) enableComponent(c);
        if (!keep || !obj->activeInHierarchy_) return;
    }
    // The children are copied as handles first, since hooks may remove or re-parent them during
    // the walk. Each is tested again when its turn comes, so one that a hook already activated is
    // skipped.
    std::vector<Ref<Object>> kids;
    for (Transform* t : obj->transform_.children_) kids.emplace_back(&t->object());
    for (auto& k : kids)
        if (Object* ch = k.get(); ch && ch->activeSelf_ && !ch->activeInHierarchy_ && obj->activeInHierarchy_)
            activate(ch);
}

void World::deactivate(Object* obj) {
    obj->activeInHierarchy_ = false;
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        disableComponent(c);
        // Runs for disabled components too, which disableComponent skips. That function leaves
        // routines alone, so deactivation has to stop them here.
        if (!c->routines_.empty()) routines_->stopAll(c);
    }
    std::vector<Ref<Object>> kids;
    for (Transform* t : obj->transform_.children_) kids.emplace_back(&t->object());
    for (auto& k : kids)
        if (Object* ch = k.get(); ch && ch->activeInHierarchy_) deactivate(ch);
}

void World::dontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    // The mark goes on the root because removeSceneObjects looks only at roots; asking this for a
    // child therefore keeps its whole tree.
    obj->transform_.root().object().persistent_ = true;
}

// --- removal ------------------------------------------------------------------

void World::destroy(Object* obj, float delay) {
    if (!obj) return;
    // The delay counts in scaled game time, so a timeScale of 0 holds the removal back. Zero or a
    // negative delay means the end of this frame. Only handles are stored, so scheduling twice is
    // harmless: the second finds nothing left.
    if (delay > 0) delayedRemovals_.push_back({Ref<Object>(obj), {}, time_.time + delay});
    else removals_.push_back({Ref<Object>(obj), {}, 0});
}

void World::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) delayedRemovals_.push_back({{}, Ref<Component>(c), time_.time + delay});
    else removals_.push_back({{}, Ref<Component>(c), 0});
}

// Hooks run and handles expire before this returns, but the memory stays in the graveyard until
// compactTicks, so callers further up the stack do not lose the object under their feet.
void World::destroyImmediate(Object* obj) {
    if (obj) removeObjectNow(obj);
}

void World::destroyImmediate(Component* c) {
    if (c) removeComponentNow(c);
}

// Works on the whole subtree in stages: mark, disable, call destroy hooks, detach, then expire
// handles and move to the graveyard. Finishing each stage for all objects first means a destroy
// hook finds the subtree already inactive, yet its handles still resolve.
void World::removeObjectNow(Object* obj) {
    // Set for the whole subtree below, so a hook that destroys any object of it again returns
    // here.
    if (obj->removing_) return;
    // The subtree in document order.
    std::vector<Object*> order;
    std::vector<Object*> stack{obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->removing_ = true;
        order.push_back(o);
        const auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
    for (Object* o : order) {
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            // Set before the disable hook, because enableComponent refuses a component marked so
            // and the hook therefore cannot revive it.
            c->removing_ = true;
            disableComponent(c.get());
            if (!c->routines_.empty()) routines_->stopAll(c.get());
        }
    }
    // Only components that had onCreate get onDestroy; those of an object that was never active go
    // silently.
    for (Object* o : order)
        for (auto& c : o->components_)
            if (c->created_) c->onDestroy();
    // Detach from the parent, then free children before parents.
    if (Transform* p = obj->transform_.parent_) {
        // Only the top of the subtree is unlinked; links inside it stay, as all of it leaves
        // together.
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform_), sib.end());
        obj->transform_.parent_ = nullptr;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        for (auto& c : o->components_)
            if (!c->routines_.empty()) routines_->stopAll(c.get());  // started in onDestroy
        for (auto& c : o->components_) c->expire();
        o->expire();
        // Moving the owner out leaves a null slot, which is why the loops over objects_ test each
        // entry. The other objects keep valid indices until compactTicks.
        const int idx = o->index_;
        graveyard_.push_back(std::move(objects_[static_cast<std::size_t>(idx)]));
        objectsDirty_ = true;
    }
}

void World::removeComponentNow(Component* c) {
    if (c->removing_ && !c->object_) return;
    Object* o = c->object_;
    if (c->removing_ && o->removing_) return;  // goes with its object
    c->removing_ = true;
    disableComponent(c);
    if (!c->routines_.empty()) routines_->stopAll(c);
    if (c->created_) c->onDestroy();
    // Once more, for routines that onDestroy started.
    if (!c->routines_.empty()) routines_->stopAll(c);
    auto& list = o->components_;
    // The position is looked up only now, because the hooks above may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        c->expire();
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::flushRemovals() {
    // Entries that are due join this frame's removals and get at = -1, which the erase below uses
    // as its mark. The 1e-5 slack absorbs rounding: a removal asked for at 3.0 with a delay of 2
    // is due from 4.99999 on.
    if (!delayedRemovals_.empty()) {
        for (auto& r : delayedRemovals_)
            if (r.at <= time_.time + 1e-5) removals_.push_back(r), r.at = -1;
        std::erase_if(delayedRemovals_, [](const Removal& r) { return r.at < 0; });
    }
    // Destroy hooks may schedule more removals; they are carried out in the same frame.
    for (int round = 0; round < 16 && !removals_.empty(); ++round) {
        // Swapped out so that hooks can append to removals_ while the batch is walked. After 16
        // rounds the rest stays queued for the next flush, so hooks that keep scheduling removals
        // cannot hang the frame.
        std::vector<Removal> batch;
        batch.swap(removals_);
        for (auto& r : batch) {
            // Each entry fills one of the two handles; both are empty if the target has gone in
            // the meantime.
            if (Object* o = r.obj.get()) removeObjectNow(o);
            else if (Component* c = r.comp.get()) removeComponentNow(c);
        }
    }
}

void World::compactTicks() {
    for (int t = 0; t < kTickCount; ++t) {
        if (!ticksDirty_[t]) continue;
        auto& list = ticks_[t];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            // Survivors keep their order and learn their new slot: [A, null, B] becomes [A, B] and
            // B's index goes from 2 to 1.
            if (Component* c = list[r]) {
                c->tickIndex_[t] = static_cast<int>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
        ticksDirty_[t] = false;
    }
    if (objectsDirty_) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < objects_.size(); ++r) {
            if (objects_[r]) {
                objects_[r]->index_ = static_cast<int>(w);
                if (w != r) objects_[w] = std::move(objects_[r]);
                ++w;
            }
        }
        objects_.resize(w);
        objectsDirty_ = false;
    }
    // Memory of removed objects is freed only here, outside every hook.
    if (tickDepth_ == 0) {
        componentGraveyard_.clear();
        graveyard_.clear();
    }
}

void World::removeSceneObjects() {
    // rootObjects() returns a copy, so removing is fine during the walk. Its raw pointers stay
    // valid because memory is freed only by compactTicks below, and a root that a hook already
    // removed is ignored through removing_.
    for (Object* root : rootObjects())
        if (!root->persistent_) removeObjectNow(root);
    compactTicks();
}

void World::clear() {
    removals_.clear();
    delayedRemovals_.clear();
    for (Object* root : rootObjects()) removeObjectNow(root);
    compactTicks();
    // Last, since hooks run by the removals could still have queued starts.
    startQueue_.clear();
}

// --- queries ------------------------------------------------------------------

std::vector<Object*> World::rootObjects() const {
    // In the order of objects_, to which new objects are appended; inactive roots are included.
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o && !o->removing_ && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

// "A/B/C" splits into the head "A" and the rest "B/C", which Transform::find looks up below the
// root. When several roots share the name, the next is tried if the rest is not found under one.
// Inactive roots count too, unlike in the tag searches.
Object* World::find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Object* r : rootObjects()) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform_.find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

Object* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o && !o->removing_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o && !o->removing_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// --- the frame ------------------------------------------------------------------

void World::runStarts() {
    // The size is read again on each pass, so components enabled by an onStart are started in this
    // same run.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (!c->live_ || c->started_) continue;  // disabled before its start: queued again on enable
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
}

void World::runTick(Tick t) {
    // Indexed afresh each time: a hook that enables a component can grow the list and move its
    // storage.
    auto& list = ticks_[t];
    const std::size_t n = list.size();  // components enabled during the pass tick from the next one
    // While above zero, compactTicks frees no removed objects or components.
    ++tickDepth_;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Null is a component disabled since the last compaction. One that is enabled but not yet
        // started waits, so onStart comes before its first tick.
        if (!c || !c->started_) continue;
        switch (t) {
            case kUpdate: c->update(); break;
            case kLate: c->lateUpdate(); break;
            case kFixed: c->fixedUpdate(); break;
            case kGui: c->onGui(); break;
            case kBeforeDraw: c->beforeDraw(); break;
            case kTickCount: break;
        }
    }
    --tickDepth_;
}

void World::fixedSteps() {
    const double step = time_.fixedDeltaTime;
    time_.accumulator += time_.frameDeltaTime;
    // With a step of 0.02 and a frame of 0.05 this runs twice and carries 0.01 over to the next
    // frame. The 1e-7 lets a step run when rounding leaves the sum a hair short, hence the clamp
    // to 0 below; step > 0 prevents an endless loop.
    while (time_.accumulator + 1e-7 >= step && step > 0) {
        time_.accumulator -= step;
        if (time_.accumulator < 0) time_.accumulator = 0;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        // During a step Time::deltaTime gives the fixed step; the frame's value is put back before
        // the waiting routines resume.
        time_.deltaTime = time_.fixedDeltaTime;
        runStarts();
        runTick(kFixed);
        ++time_.physicsSteps;
        physicsStep_.raise(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = time_.frameDeltaTime;
        routines_->resumeAfterPhysicsStep();
    }
}

void World::runFrame(float unscaledDeltaTime) {
    World* before = g_current;
    g_current = this;

    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    // Capped first, then scaled: a 2 s hitch with a maximum of 0.1 and a timeScale of 0.5 advances
    // game time by 0.05, while unscaledTime takes the full 2 s. The cap also bounds how many
    // physics steps follow.
    const float scaled = std::min(unscaledDeltaTime, time_.maximumDeltaTime) * time_.timeScale;
    time_.frameDeltaTime = scaled;
    time_.deltaTime = scaled;
    time_.time += scaled;

    beginFrame_.raise();
    runStarts();
    fixedSteps();
    runStarts();
    runTick(kUpdate);
    routines_->resumeDue();
    runTick(kLate);
    runTick(kBeforeDraw);
    render_.raise();
    runTick(kGui);
    present_.raise();
    // Removals come before the scene load, and compaction after both, so the objects dropped by
    // either are freed at one point with no hook running.
    flushRemovals();
    scenes_->processPending();
    compactTicks();
    endFrame_.raise();

    // Gives the thread back to the world that was current, which matters when one world's frame is
    // run from inside another's.
    g_current = before ? before : this;
}

std::vector<Ref<Component>> World::liveComponents() const {
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        if (o && !o->removing_)
            for (auto& c : o->components_)
                if (c->live_) all.emplace_back(c.get());
    return all;
}

void World::applicationQuit() {
    // A component removed by an earlier quit hook is skipped through its handle; one merely
    // disabled meanwhile is still called.
    for (auto& c : liveComponents())
        if (c) c->onApplicationQuit();
}

void World::applicationPause(bool paused) {
    for (auto& c : liveComponents())
        if (c) c->onApplicationPause(paused);
}

// --- Time ------------------------------------------------------------------------

float Time::deltaTime() { return World::get().time().deltaTime; }
float Time::unscaledDeltaTime() { return World::get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::get().time().fixedDeltaTime; }
float Time::timeScale() { return World::get().time().timeScale; }
// A negative scale becomes 0, so game time set through here can pause but not run backwards.
void Time::setTimeScale(float scale) { World::get().time().timeScale = std::max(0.0f, scale); }
double Time::time() { return World::get().time().time; }
double Time::unscaledTime() { return World::get().time().unscaledTime; }
long long Time::frameCount() { return World::get().time().frameCount; }
bool Time::inFixedStep() { return World::get().time().inFixedStep; }

}  // namespace engine
