#pragma once
// What the trigger helpers need to know about the other side of a contact.
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace game {

// The scene object that carries the collider.
engine::Object& colliderObject(engine::Collider& collider);
// Turns a collider off (its contacts stop); an absent one is skipped.
void disableCollider(const engine::Ref<engine::Collider>& collider);

}  // namespace game
