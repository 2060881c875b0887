#pragma once
// The actors a ray meets: every hit of a ray cast against a layer mask, in the
// order the physics reports them, whose object is tagged "Enemy" or "Player".
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace game {

// The result lives until the next call.
const std::vector<engine::Object*>& rayActors(engine::Component& caster, engine::Vec2 origin, engine::Vec2 direction,
                                              float length, engine::LayerMask layerMask);

}  // namespace game
