// Contacts and rays: where the actors meet 2D physics.
#include "actors/Contacts.h"
#include "actors/RayHits.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

engine::Object& colliderObject(engine::Collider& collider) { return collider.object(); }

void disableCollider(const engine::Ref<engine::Collider>& collider) {
    if (engine::Collider* c = collider.get()) c->setEnabled(false);
}

const std::vector<engine::Object*>& rayActors(engine::Component& caster, engine::Vec2 origin, engine::Vec2 direction,
                                              float length, engine::LayerMask layerMask) {
    // Reused between calls: rays run every frame and must not allocate.
    static std::vector<engine::RaycastHit> hits;
    static std::vector<engine::Object*> actors;
    actors.clear();
    engine::Physics::of(caster.world())
        .raycastAll(origin, direction, length, layerMask, engine::QueryTriggers::Include, hits);
    for (const engine::RaycastHit& hit : hits) {
        engine::Object& o = hit.collider->object();
        if (o.compareTag("Enemy") || o.compareTag("Player")) actors.push_back(&o);
    }
    return actors;
}

}  // namespace game
