#pragma once
// Internal to engine/physics (it includes Box2D): the Box2D world behind Physics,
// the bodies it keeps for scene objects and the table of overlapping trigger pairs.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class World;
class Object;

// The Box2D bodies of one scene object.
struct BodyRecord {
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // the enabled Rigidbody of the object, if any
    std::vector<Collider*> colliders;
    b2Body* main = nullptr;     // the Rigidbody's body, or a static one for solid colliders
    b2Body* carrier = nullptr;  // dynamic, no gravity: the triggers of a non-dynamic object
    bool dirty = true;          // bodies must be made again before the next step
    // What the bodies were made from.
    BodyType type = BodyType::Static;
    float gravityScale = 1, linearDamping = 0, angularDamping = 0;
    bool fixedRotation = false;
    // Pose last given to (or taken from) Box2D, world units and degrees.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    b2Vec2 bodyPosition{0, 0};  // the same in metres and radians, as Box2D has it
    float bodyAngle = 0;
    int rawLayer = 0;  // Object::layer as last seen
    int layer = 0;     // the layer in use (rawLayer, or 0 when out of range)
    std::size_t index = 0;  // in PhysicsSimulation::records_
};

// A pair of colliders of which at least one is a trigger, overlapping now.
struct Overlap {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint64_t key = 0;
    bool touching = false;  // Box2D reports them touching
    bool entered = false;   // trigger-enter has been delivered
    bool dead = false;      // ended; waits to be swept from the list
    // Lost outside a step (a fixture made again for a new size or body): confirmed
    // as ended only if the next step does not find the pair again.
    bool tentative = false;
    std::uint64_t tentativeStep = 0;
};

class PhysicsSimulation : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsSimulation(World& world, float pixelsPerMetre);
    ~PhysicsSimulation() override;

    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void addRigidbody(Rigidbody* rb);
    void removeRigidbody(Rigidbody* rb);

    void step(float dt);
    void sync();
    void raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryTriggers triggers,
                    std::vector<RaycastHit>& hits);

    float pixelsPerMetre() const { return ppm_; }
    bool setPixelsPerMetre(float ppm);
    b2World& box2d() { return world_; }
    std::size_t overlapCount() const { return live_; }
    std::uint64_t stepCount() const { return steps_; }

    // Box2D callbacks (during b2World::Step and fixture removal).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

private:
    enum class Hook { Enter, Stay, Exit };

    BodyRecord* recordFor(Object* o);
    void dropRecordIfEmpty(BodyRecord* r);
    void destroyBodies(BodyRecord& r);
    void buildBodies(BodyRecord& r, Vec3 pos, float rot, Vec3 scale);
    void buildFixture(BodyRecord& r, Collider* c, const ColliderShape& shape);
    void destroyFixture(Collider* c);
    void syncRecord(BodyRecord& r);
    void writeBack(BodyRecord& r);
    void refreshLayer(BodyRecord& r);
    void findPairsNextStep(BodyRecord& r);
    void deliver();
    void kill(Overlap* o);
    void callObject(Object& obj, Hook hook, Collider& other, const Overlap* pair);
    Overlap* newOverlap();

    World& owner_;
    b2World world_;
    float ppm_;
    float invPpm_;
    std::vector<std::unique_ptr<BodyRecord>> records_;
    std::unordered_map<const Object*, BodyRecord*> byObject_;
    std::vector<Overlap*> overlaps_;  // in the order they began
    std::vector<std::unique_ptr<Overlap>> overlapStore_;
    std::vector<Overlap*> freeOverlaps_;
    std::unordered_map<std::uint64_t, Overlap*> byPair_;
    std::size_t live_ = 0;
    std::uint32_t matrix_[PhysicsLayers::kMaxLayers] = {};
    unsigned layerRevision_ = 0;
    std::uint64_t steps_ = 0;
    bool inStep_ = false;
    int delivering_ = 0;
};

}  // namespace engine
