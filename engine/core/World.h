#pragma once
// The world: every scene object, the frame loop and the services that hang off it.
//
// One frame, in order:
//   1. beginFrame listeners (input is polled here)
//   2. start hooks of components enabled since the last frame
//   3. the physics ticks that are due (fixed step, accumulated from scaled time);
//      each: physics ticks of components, the physics step listeners (the
//      simulation and its trigger contacts), then routines waiting for the step
//   4. start hooks of components enabled during the physics ticks
//   5. frame ticks
//   6. timed routines whose waits have ended
//   7. late frame ticks
//   8. the before-drawing ticks (beforeDraw), render listeners (the world
//      picture), the interface draw pass (onGui), then present listeners
//   9. removals scheduled for the end of the frame and those whose delay is over
//  10. a requested scene load (then the scene-loaded notification)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;
class ObjectTemplate;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static accessors (Time, the scene manager, the singleton slots)
    // refer to: the one whose frame runs on this thread, else the last one made (or
    // removed) on it. It stays a thread's global because code deep in a frame (a
    // drawing helper, an operation bound in data) has no other way to its world;
    // code that has a component reaches its own through world().
    static World* current();
    static World& get();

    // --- objects ------------------------------------------------------------
    Object* createObject(const std::string& name, Object* parent = nullptr);
    // Builds a tree whose hooks wait: components added to it get no hooks until
    // finishBuilding(root), which runs creation and enable hooks in document order
    // (each object before its children, components in the order they were added).
    Object* createObjectForBuilding(const std::string& name, Object* parent = nullptr);
    void finishBuilding(Object* root);

    // Removal at the end of this frame, or after `delay` seconds of game time.
    void destroy(Object* obj, float delay = 0);
    void destroy(Component* c, float delay = 0);
    // Removal right now (the object is gone when this returns).
    void destroyImmediate(Object* obj);
    void destroyImmediate(Component* c);

    void dontDestroyOnLoad(Object* obj);

    // Spawns a stored object tree; its creation hooks run before this returns.
    Object* spawn(const ObjectTemplate& tmpl, Vec3 position, float rotation = 0, Object* parent = nullptr);

    std::vector<Object*> rootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }
    Object* find(const std::string& path) const;  // "Root/Child" from a root object
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (o && o->activeInHierarchy_ && !o->removing_)
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && o->activeInHierarchy_ && !o->removing_)
                for (T* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    // The same for a type that marks itself with a kind bit (Component::kinds()):
    // found by the bit, in the same order, without a search by type.
    template <class T>
    std::vector<T*> findComponentsOfKind(unsigned kind) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && o->activeInHierarchy_ && !o->removing_)
                o->template forEachOfKind<T>(kind, [&out](T& c) { out.push_back(&c); });
        return out;
    }

    // --- the frame ------------------------------------------------------------
    void runFrame(float unscaledDeltaTime);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }

    // Counts the changes of what is live in the scene tree: a component enabled or
    // disabled (so objects activated, made and removed) and a node given another
    // parent. Code that keeps what it found in the tree asks whether it still holds.
    unsigned long long treeChanges() const { return treeChanges_; }
    void noteTreeChange() { ++treeChanges_; }

    Event<>& beginFrame() { return beginFrame_; }
    Event<float>& physicsStep() { return physicsStep_; }  // argument: the fixed step
    Event<>& render() { return render_; }
    Event<>& present() { return present_; }
    Event<>& endFrame() { return endFrame_; }

    // --- application ------------------------------------------------------------
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Calls the application-quit hooks; the loop ends after this frame.
    void applicationQuit();
    void applicationPause(bool paused);
    // Removes every object, calling disable and destroy hooks.
    void clear();

    // --- services ------------------------------------------------------------
    // Per-world state of an engine service (the physics simulation, ...), made on
    // first request with T(World&) and destroyed with the world once every
    // object has gone, so that removal hooks can still reach it.
    template <class T>
    T& service() {
        if (T* s = findService<T>()) return *s;
        auto made = std::make_shared<T>(*this);
        T& ref = *made;
        services_.push_back({serviceKey<T>(), std::move(made)});
        return ref;
    }
    template <class T>
    T* findService() const {
        for (const auto& s : services_)
            if (s.key == serviceKey<T>()) return static_cast<T*>(s.instance.get());
        return nullptr;
    }

    // Internal, for the scene manager: removes every object that does not survive scene loads.
    void removeSceneObjects();

private:
    friend class Object;
    friend class Component;
    friend class SceneManager;

    enum Tick { kUpdate, kLate, kFixed, kGui, kBeforeDraw, kTickCount };

    Object* newObject(const std::string& name, Object* parent, bool building);
    void runHooksAfterAdd(Component* c);
    void activate(Object* obj);    // hierarchy became active
    void deactivate(Object* obj);  // hierarchy became inactive
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void createComponent(Component* c);
    void runStarts();
    void runTick(Tick t);
    void removeObjectNow(Object* obj);
    void removeComponentNow(Component* c);
    void flushRemovals();
    void compactTicks();
    void fixedSteps();
    // Enabled components on active objects, as handles (hooks may remove others).
    std::vector<Ref<Component>> liveComponents() const;

    TimeState time_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> ticks_[kTickCount];
    bool ticksDirty_[kTickCount] = {};
    int tickDepth_ = 0;  // > 0 while a tick list is being walked
    std::vector<Ref<Component>> startQueue_;
    struct Removal {
        Ref<Object> obj;
        Ref<Component> comp;
        double at;  // game time; 0 for the end of this frame
    };
    std::vector<Removal> removals_;
    std::vector<Removal> delayedRemovals_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneManager> scenes_;
    Event<> beginFrame_, render_, present_, endFrame_;
    unsigned long long treeChanges_ = 0;
    Event<float> physicsStep_;
    bool objectsDirty_ = false;
    bool quitRequested_ = false;

    template <class T>
    static const void* serviceKey() {
        static const char key = 0;  // one address per service type
        return &key;
    }
    struct Service {
        const void* key;
        std::shared_ptr<void> instance;
    };
    // Last member: destroyed first, after the destructor has removed the objects
    // and while the events the services listen to still exist.
    std::vector<Service> services_;
};

}  // namespace engine
