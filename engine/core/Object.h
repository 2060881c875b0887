#pragma once
// A scene object: name, tag, layer, active flag, its scene node and its components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class Object : public Trackable {
public:
    Object(World& world, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating calls the disable hooks of the enabled components below and
    // ends their routines; activating calls creation (the first time) and enable hooks.
    void setActive(bool on);

    // Adds a component. On an object active in its hierarchy its creation and
    // enable hooks run at once (unless the object is still being built).
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->hookMask_ = Component::hookMaskOf<T>();
        attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the data loader), with the hook mask it set.
    Component* attach(std::unique_ptr<Component> c);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->removing_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first component marked with `kind` (Component::kinds()), which must be a T,
    // and every one of them in order: for the few types that mark themselves.
    template <class T>
    T* componentOfKind(unsigned kind) const {
        for (auto& c : components_)
            if ((c->kinds_ & kind) && !c->removing_) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T, class F>
    void forEachOfKind(unsigned kind, F&& visit) const {
        for (auto& c : components_)
            if ((c->kinds_ & kind) && !c->removing_) visit(*static_cast<T*>(c.get()));
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removing_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and then its descendants, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->object().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->object().template getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().template getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool compareTag(const std::string& t) const { return tag == t; }
    bool removing() const { return removing_; }
    bool persistent() const { return persistent_; }
    // Path from the scene root, "Root/Child/Leaf".
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool building_ = false;    // hooks wait until the loader has finished the tree
    bool removing_ = false;
    bool persistent_ = false;  // survives scene loads (root objects only)
    int index_ = -1;           // slot in the world's object list
};

}  // namespace engine
