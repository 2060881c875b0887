/*
 * Ties a scene object to its world when components are attached or the active flag changes, and
 * builds its path for messages. Both changes are recorded in the object before the world is
 * called, so hooks find the component listed and its object set.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {

Object::Object(World& world, std::string n) : name(std::move(n)), world_(world), transform_(*this) {}

Object::~Object() = default;

Component* Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_.runHooksAfterAdd(raw);
    return raw;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (building_ || removing_) return;
    const Transform* p = transform_.parent_;
    const bool parentActive = !p || p->object().activeInHierarchy_;
    // Under an inactive parent, switching on changes only the object's own flag; the world is
    // called when the effective state differs.
    const bool now = on && parentActive;
    if (now == activeInHierarchy_) return;
    if (now) world_.activate(this);
    else world_.deactivate(this);
}

std::string Object::path() const {
    // Names from the root down, joined once (the path is asked for in every log line about an object).
    std::vector<const std::string*> names{&name};
    for (const Transform* t = transform_.parent_; t; t = t->parent_) names.push_back(&t->object().name);
    std::string p;
    for (std::size_t i = names.size(); i-- > 0;) {
        p += *names[i];
        if (i > 0) p += '/';
    }
    return p;
}

}  // namespace engine
