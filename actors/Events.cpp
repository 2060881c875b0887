/*
 * Each engine hook raises its matching listener list only while the component is enabled; the
 * contact lists also receive the other collider's address.
 */
#include "actors/Events.h"

#include "engine/physics/Collider.h"

namespace game {

void Events::onEnable() {
    if (enabled()) onActivate.raise();
}

void Events::onDestroy() {
    if (enabled()) onRemoved.raise();
}

void Events::onTriggerEnter(engine::Collider& other) {
    if (enabled()) OnContactEnter.raise(&other);
}

void Events::onTriggerStay(engine::Collider& other) {
    if (enabled()) OnContactStay.raise(&other);
}

}  // namespace game
