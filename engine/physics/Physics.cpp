/*
 * Forwards a world's physics calls to the PhysicsSimulation it owns, converting gravity between
 * world units and metres on the way. The constructor hooks that simulation into the world's
 * physics step under this object's address and the destructor unhooks it, so both must run while
 * the world is alive. Steps, syncs and ray casts all act on the same simulation and share its
 * bodies and pairs.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSimulation.h"

namespace engine {

Object& RaycastHit::object() const { return collider->object(); }

Physics::Physics(World& world)
    : world_(world), sim_(std::make_unique<PhysicsSimulation>(world, kDefaultPixelsPerMetre)) {
    PhysicsLayers::count();  // reads the layer file now rather than in the middle of a frame
    world_.physicsStep().add(this, [this](float dt) { sim_->step(dt); });
}

// The step callback captures this, so it has to go before sim_ is destroyed with the members.
Physics::~Physics() { world_.physicsStep().remove(this); }

float Physics::pixelsPerMetre() const { return sim_->pixelsPerMetre(); }

void Physics::setPixelsPerMetre(float ppm) {
    if (!sim_->setPixelsPerMetre(ppm))
        Log::warning(cat("Physics: the scale can only change before the first body, and must be positive; it stays ",
                         sim_->pixelsPerMetre(), " pixels per metre"));
}

Vec2 Physics::gravity() const {
    const b2Vec2 g = sim_->box2d().GetGravity();
    return {g.x * sim_->pixelsPerMetre(), g.y * sim_->pixelsPerMetre()};
}

// At 8 pixels per metre a gravity of 80 units per second squared is stored as 10 metres; gravity()
// multiplies it back.
void Physics::setGravity(Vec2 g) {
    sim_->box2d().SetGravity(b2Vec2(g.x / sim_->pixelsPerMetre(), g.y / sim_->pixelsPerMetre()));
}

std::vector<RaycastHit> Physics::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    sim_->raycastAll(origin, direction, distance, mask, triggers, hits);
    return hits;
}

void Physics::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryTriggers triggers,
                         std::vector<RaycastHit>& hits) {
    sim_->raycastAll(origin, direction, distance, mask, triggers, hits);
}

bool Physics::raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit, LayerMask mask,
                      QueryTriggers triggers) {
    // The buffer is kept per thread, so its capacity is reused between casts. When nothing is hit,
    // the caller's hit stays as it was.
    thread_local std::vector<RaycastHit> hits;
    sim_->raycastAll(origin, direction, distance, mask, triggers, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

void Physics::step(float dt) { sim_->step(dt); }
void Physics::syncTransforms() { sim_->sync(); }
std::size_t Physics::bodyCount() const { return static_cast<std::size_t>(sim_->box2d().GetBodyCount()); }
std::size_t Physics::overlapCount() const { return sim_->overlapCount(); }
std::uint64_t Physics::stepCount() const { return sim_->stepCount(); }

}  // namespace engine
