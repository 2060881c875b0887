#pragma once
// Relays the enable, destroy and trigger contacts of its object to listener
// lists bound in the scene or template data, so that a template can wire such
// moments to operations of other components without code. A disabled Events
// relays nothing, its destroy relay included.
#include "engine/core/Component.h"
#include "engine/data/ListenerList.h"

namespace engine {
class Collider;
}

namespace game {

class Events : public engine::Component {
public:
    using EventPhysics = engine::ListenerList<engine::Collider*>;

    EventPhysics OnContactEnter;
    EventPhysics OnContactStay;
    engine::ListenerList<> onRemoved;
    engine::ListenerList<> onActivate;

    void onEnable() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
};

}  // namespace game
