/*
 * Keeps one record per object that has colliders or a Rigidbody and mirrors it in Box2D bodies.
 * step() pushes scene changes in with sync(), runs Box2D, copies the poses of moving bodies back
 * with writeBack() and then calls game code from deliver(). The contact callbacks only note
 * overlaps in a shared pair list, so no game code runs while Box2D's world is locked. Components
 * hold raw pointers to their record, fixture or body, and code that destroys one of these also
 * clears the pointer. Ray casts call sync() too, so fixtures may be rebuilt between steps and even
 * during delivery.
 */
#include "engine/physics/PhysicsSimulation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Higher counts make solid contacts stiffer and cost more time; triggers gain nothing from them,
// as they have no collision response.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Smaller shapes (in metres) are not simulated: Box2D cannot build them.
constexpr float kMinRadius = 0.5f * b2_linearSlop;
// With Box2D's slop of 0.005 m this is 0.000025 square metres, or 0.0016 square pixels at 8 pixels
// per metre.
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

// The smaller id goes into the high half, so the order of the fixtures does not matter: ids 7 and
// 3 give 3 << 32 | 7 either way. Ids must fit in 32 bits for different pairs to have different
// keys.
std::uint64_t pairKey(const Collider* a, const Collider* b) {
    std::uint64_t x = a->id(), y = b->id();
    if (x > y) std::swap(x, y);
    return x << 32 | y;
}

Collider* colliderOf(const b2Fixture* f) {
    // Box2D keeps user data as an integer; it holds the collider's address.
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
}

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, negative for a right
// turn, zero when the three lie on one line.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (monotone chain) of up to 8 points, welding points closer than Box2D does.
int convexHull(b2Vec2* pts, int n, b2Vec2* out) {
    for (int i = 1; i < n; ++i) {  // insertion sort by x, then y: at most 8 points
        const b2Vec2 p = pts[i];
        int j = i - 1;
        for (; j >= 0 && (pts[j].x > p.x || (pts[j].x == p.x && pts[j].y > p.y)); --j) pts[j + 1] = pts[j];
        pts[j + 1] = p;
    }
    // Squared, to compare with b2DistanceSquared(): half the slop is 0.0025 m, or 0.02 pixel at 8
    // pixels per metre. Each point is tested against those already kept, so repeated points count
    // once.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    int m = 0;
    b2Vec2 unique[ColliderShape::kMaxPoints];
    for (int i = 0; i < n; ++i) {
        bool close = false;
        for (int j = 0; j < m; ++j)
            if (b2DistanceSquared(pts[i], unique[j]) < weld) close = true;
        if (!close) unique[m++] = pts[i];
    }
    if (m < 3) return 0;
    b2Vec2 hull[2 * ColliderShape::kMaxPoints];
    int k = 0;
    // Lower chain, left to right. Dropping the last point while the turn is not to the left gives
    // a counter-clockwise outline without points in the middle of an edge. The square (0,0) (0,2)
    // (2,0) (2,2) drops (0,2) and leaves (0,0) (2,0) (2,2).
    for (int i = 0; i < m; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // The upper chain runs back to the first point, and lower keeps it from removing points of the
    // lower one. For the square it ends up adding (0,2) and (0,0), so k is 5.
    for (int i = m - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // The first point stands at both ends, so one is taken off.
    const int count = k - 1;
    if (count < 3) return 0;
    float area = 0;
    // Sums the triangles that fan out from hull[0], each doubled by cross(): the square gives 4 +
    // 4, halved to 4. Slivers are refused here because b2PolygonShape::Set() asserts on degenerate
    // outlines.
    for (int i = 0; i < count; ++i) area += cross(hull[0], hull[i], hull[(i + 1) % count]);
    if (0.5f * area < kMinArea) return 0;
    std::copy(hull, hull + count, out);
    return count;
}

}  // namespace

PhysicsSimulation::PhysicsSimulation(World& world, float pixelsPerMetre)
    : owner_(world), world_(b2Vec2(0, 0)), ppm_(pixelsPerMetre), invPpm_(1.0f / pixelsPerMetre) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
    // A sleeping body stops reporting overlaps, and bodies moved by their
    // transform are never woken by Box2D.
    world_.SetAllowSleeping(false);
}

// Components that outlive the simulation would be left pointing at freed records, fixtures and
// bodies, so those known to a record are put back into the unattached state.
PhysicsSimulation::~PhysicsSimulation() {
    world_.SetContactListener(nullptr);
    for (auto& r : records_) {
        for (Collider* c : r->colliders) {
            c->record_ = nullptr;
            c->fixture_ = nullptr;
            c->built_ = false;
            c->overlaps_ = 0;
        }
        if (r->rigidbody) r->rigidbody->body_ = nullptr;
    }
}

bool PhysicsSimulation::setPixelsPerMetre(float ppm) {
    // Existing records hold bodies and poses in the old scale, so the change is refused once there
    // is one. The negated test also turns away NaN.
    if (!records_.empty() || !(ppm > 0)) return false;
    const b2Vec2 g = world_.GetGravity();
    // Gravity keeps its value in world units: 100 metres at 8 pixels per metre is 800 pixels, and
    // becomes 50 metres at 16.
    world_.SetGravity(b2Vec2(g.x * ppm_ / ppm, g.y * ppm_ / ppm));
    ppm_ = ppm;
    invPpm_ = 1.0f / ppm;
    return true;
}

// --- records ---------------------------------------------------------------------

BodyRecord* PhysicsSimulation::recordFor(Object* o) {
    if (auto it = byObject_.find(o); it != byObject_.end()) return it->second;
    auto r = std::make_unique<BodyRecord>();
    r->object = o;
    r->rawLayer = INT_MIN;  // the first sync reads the layer
    r->index = records_.size();
    // The record lives on the heap, so this pointer holds while records_ grows or is reordered.
    BodyRecord* raw = r.get();
    records_.push_back(std::move(r));
    byObject_[o] = raw;
    return raw;
}

void PhysicsSimulation::dropRecordIfEmpty(BodyRecord* r) {
    if (!r->colliders.empty() || r->rigidbody) return;
    destroyBodies(*r);
    byObject_.erase(r->object);
    // Fills the gap with the last record instead of shifting the rest, and corrects its index. The
    // order of records_ therefore says nothing about age.
    const std::size_t i = r->index;
    if (i + 1 != records_.size()) {
        records_[i] = std::move(records_.back());
        records_[i]->index = i;
    }
    records_.pop_back();
}

// A second call for the same collider does nothing.
void PhysicsSimulation::addCollider(Collider* c) {
    if (c->record_) return;
    BodyRecord* r = recordFor(&c->object());
    r->colliders.push_back(c);
    c->record_ = r;
    c->fixture_ = nullptr;
    c->built_ = false;
    c->layer_ = r->layer;  // its fixture, and a body for it if needed, come with the next sync
}

// Ends the collider's pairs, destroys its fixture and only then tells the objects. The partners
// are copied first, because handlers may remove further colliders.
void PhysicsSimulation::removeCollider(Collider* c) {
    BodyRecord* r = c->record_;
    if (!r) return;
    struct Ended {
        Collider* other;
        bool entered;
    };
    std::vector<Ended> ended;
    if (c->overlaps_ > 0) {
        // Pairs are only marked dead and stay in the list, since deliver() may be walking it
        // further up the call stack.
        for (Overlap* o : overlaps_) {
            if (o->dead || (o->a != c && o->b != c)) continue;
            ended.push_back({o->a == c ? o->b : o->a, o->entered});
            kill(o);
        }
    }
    // The pairs have left byPair_ by now, so an end of contact reported from here finds nothing
    // and is ignored.
    destroyFixture(c);
    std::erase(r->colliders, c);
    c->record_ = nullptr;
    dropRecordIfEmpty(r);
    // The simulation is consistent again before any game code runs.
    for (const Ended& e : ended) {
        // A pair that has not yet had its trigger-enter ends silently.
        if (!e.entered) continue;
        callObject(c->object(), Hook::Exit, *e.other, nullptr);
        callObject(e.other->object(), Hook::Exit, *c, nullptr);
    }
}

void PhysicsSimulation::addRigidbody(Rigidbody* rb) {
    BodyRecord* r = recordFor(&rb->object());
    if (r->rigidbody && r->rigidbody != rb) {
        Log::warning(cat("Physics: object \"", rb->object().path(), "\" has two Rigidbody components; the second is ignored"));
        return;
    }
    r->rigidbody = rb;
    rb->pixelsPerMetre_ = ppm_;
    // A Rigidbody decides the body type and where triggers sit, so the bodies are made again at
    // the next sync.
    r->dirty = true;
}

void PhysicsSimulation::removeRigidbody(Rigidbody* rb) {
    auto it = byObject_.find(&rb->object());
    // A second Rigidbody that addRigidbody() ignored is not the record's own, so removing it
    // changes nothing.
    if (it == byObject_.end() || it->second->rigidbody != rb) return;
    BodyRecord* r = it->second;
    // Copied while body_ is still set, so the component keeps its motion without a body.
    if (rb->body_) {
        rb->velocity_ = rb->velocity();
        rb->angularVelocity_ = rb->angularVelocity();
    }
    rb->body_ = nullptr;
    r->rigidbody = nullptr;
    // If colliders remain, the next sync builds the object again as static; if none do, the record
    // goes right away.
    r->dirty = true;
    dropRecordIfEmpty(r);
}

// --- bodies and fixtures --------------------------------------------------------------

void PhysicsSimulation::destroyFixture(Collider* c) {
    if (c->fixture_) {
        b2Fixture* f = c->fixture_;
        c->fixture_ = nullptr;
        f->GetBody()->DestroyFixture(f);  // may report the end of its contacts
    }
    c->built_ = false;
}

void PhysicsSimulation::destroyBodies(BodyRecord& r) {
    // Fixtures go first: DestroyBody() would free them too, but leave each collider's fixture_
    // dangling.
    for (Collider* c : r.colliders) destroyFixture(c);
    if (r.main) world_.DestroyBody(r.main);
    if (r.carrier) world_.DestroyBody(r.carrier);
    r.main = r.carrier = nullptr;
    if (r.rigidbody) r.rigidbody->body_ = nullptr;
}

// Makes the object's bodies from scratch. A Rigidbody or a solid collider needs main; triggers on
// an object that is not dynamic need carrier. So a pickup with only a trigger gets just a carrier,
// a wall just a static main, a kinematic object with a solid and a trigger gets both, and a
// dynamic one has everything on main.
void PhysicsSimulation::buildBodies(BodyRecord& r, Vec3 pos, float rot, Vec3 scale) {
    if (r.rigidbody && r.rigidbody->body_) {
        // Keep the motion of a body that is being made again.
        r.rigidbody->velocity_ = r.rigidbody->velocity();
        r.rigidbody->angularVelocity_ = r.rigidbody->angularVelocity();
    }
    destroyBodies(r);
    Rigidbody* rb = r.rigidbody;
    r.type = rb ? rb->bodyType : BodyType::Static;
    // The state last given to Box2D, against which syncRecord() compares the object to find what
    // code has changed.
    r.x = pos.x;
    r.y = pos.y;
    r.rotation = rot;
    r.scaleX = scale.x;
    r.scaleY = scale.y;
    bool anySolid = false, anyTrigger = false;
    for (Collider* c : r.colliders) (c->isTrigger ? anyTrigger : anySolid) = true;

    b2BodyDef def;
    def.position.Set(pos.x * invPpm_, pos.y * invPpm_);
    def.angle = rot * kDeg2Rad;
    def.allowSleep = false;
    // The same pose in Box2D's units, by which writeBack() tells whether a step moved the body.
    r.bodyPosition = def.position;
    r.bodyAngle = def.angle;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    if (rb || anySolid) {
        def.type = toBox2d(r.type);
        if (rb) {
            r.gravityScale = rb->gravityScale;
            r.fixedRotation = rb->fixedRotation;
            r.linearDamping = rb->linearDamping;
            r.angularDamping = rb->angularDamping;
            def.gravityScale = rb->gravityScale;
            def.fixedRotation = rb->fixedRotation;
            def.linearDamping = rb->linearDamping;
            def.angularDamping = rb->angularDamping;
            if (r.type != BodyType::Static) {
                def.linearVelocity.Set(rb->velocity_.x * invPpm_, rb->velocity_.y * invPpm_);
                def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
            }
        }
        r.main = world_.CreateBody(&def);
        if (rb) {
            rb->body_ = r.main;
            rb->pixelsPerMetre_ = ppm_;
        }
    }
    if (anyTrigger && r.type != BodyType::Dynamic) {
        b2BodyDef carrier;
        carrier.type = b2_dynamicBody;
        carrier.position = def.position;
        carrier.angle = def.angle;
        // Without gravity, spin or collision response the carrier goes only where SetTransform()
        // puts it.
        carrier.gravityScale = 0;
        carrier.fixedRotation = true;
        carrier.allowSleep = false;
        carrier.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
        r.carrier = world_.CreateBody(&carrier);
    }
    r.dirty = false;
    // Comes last, since the body a collider goes on depends on which of the two now exist.
    for (Collider* c : r.colliders) buildFixture(r, c, c->shape());
}

void PhysicsSimulation::buildFixture(BodyRecord& r, Collider* c, const ColliderShape& shape) {
    // Recorded even when no fixture results, so a shape that is too small is not tried again on
    // each sync but only after a change.
    c->builtShape_ = shape;
    c->builtTrigger_ = c->isTrigger;
    c->built_ = true;
    c->layer_ = r.layer;
    // Solids go on main. A trigger takes the carrier if there is one, and main on a dynamic
    // object.
    b2Body* body = c->isTrigger && r.carrier ? r.carrier : r.main;
    if (!body) return;
    const float sx = r.scaleX, sy = r.scaleY;
    b2FixtureDef fd;
    fd.isSensor = c->isTrigger;
    fd.density = 1;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
    if (shape.kind == ColliderShape::Kind::Circle) {
        b2CircleShape circle;
        circle.m_p.Set(shape.centre.x * sx * invPpm_, shape.centre.y * sy * invPpm_);
        // A Box2D circle cannot be stretched, so the larger scale counts: radius 4 scaled by 2 and
        // -1 is 8 units, or 1 m at 8 pixels per metre. The negated test below also refuses NaN.
        circle.m_radius = std::abs(shape.radius) * std::max(std::abs(sx), std::abs(sy)) * invPpm_;
        if (!(circle.m_radius >= kMinRadius)) return;
        fd.shape = &circle;
        c->fixture_ = body->CreateFixture(&fd);
        return;
    }
    const int n = std::min(shape.count, ColliderShape::kMaxPoints);
    b2Vec2 pts[ColliderShape::kMaxPoints];
    for (int i = 0; i < n; ++i)
        pts[i].Set(shape.points[static_cast<std::size_t>(i)].x * sx * invPpm_,
                   shape.points[static_cast<std::size_t>(i)].y * sy * invPpm_);
    b2Vec2 hull[ColliderShape::kMaxPoints];
    // A negative scale mirrors the points and reverses their winding; the hull puts them back in
    // counter-clockwise order. It also fills in the hollows of a concave outline.
    const int count = n >= 3 ? convexHull(pts, n, hull) : 0;
    if (count < 3) return;
    b2PolygonShape polygon;
    polygon.Set(hull, count);
    // Box2D rounds polygons by a skin of 0.01 m that keeps stacked solids stable.
    // A trigger only tests overlap, so it keeps the outline exactly as authored.
    if (c->isTrigger) polygon.m_radius = 0;
    fd.shape = &polygon;
    c->fixture_ = body->CreateFixture(&fd);
}

void PhysicsSimulation::refreshLayer(BodyRecord& r) {
    // Keeps the object's own number even when it is invalid: layer 40 acts as 0, but the next sync
    // compares 40 with 40 and does not warn again.
    r.rawLayer = r.object->layer;
    int layer = r.rawLayer;
    if (layer < 0 || layer >= PhysicsLayers::kMaxLayers) {
        Log::warning(cat("Physics: object \"", r.object->path(), "\" has layer ", layer,
                         ", which is no physics layer; it collides as layer 0"));
        layer = 0;
    }
    r.layer = layer;
    for (Collider* c : r.colliders) {
        c->layer_ = layer;
        // Makes Box2D put contacts that already exist through ShouldCollide() again.
        if (c->fixture_) c->fixture_->Refilter();
    }
    findPairsNextStep(r);
}

// Refiltering drops pairs at the next step but finds new ones only after it;
// setting a body where it is makes Box2D look for them before that step.
void PhysicsSimulation::findPairsNextStep(BodyRecord& r) {
    for (b2Body* b : {r.main, r.carrier})
        if (b) b->SetTransform(b->GetPosition(), b->GetAngle());
}

// --- the step -------------------------------------------------------------------------

void PhysicsSimulation::syncRecord(BodyRecord& r) {
    const Transform& t = r.object->transform();
    const Vec3 p = t.position();
    const float rot = t.rotation();
    // The layer comes before any building, because buildFixture() copies r.layer into the
    // collider.
    if (r.object->layer != r.rawLayer) refreshLayer(r);
    Rigidbody* rb = r.rigidbody;
    if (!r.dirty) {
        if (rb && rb->bodyType != r.type) r.dirty = true;
        for (Collider* c : r.colliders) {
            // A collider whose trigger flag changed, or that needs a body the object lacks.
            const bool onCarrier = c->isTrigger && r.type != BodyType::Dynamic;
            // A wall with only solids has no carrier, for example, so adding a trigger to it leads
            // to a rebuild.
            if ((c->built_ && c->isTrigger != c->builtTrigger_) || !(onCarrier ? r.carrier : r.main)) r.dirty = true;
        }
    }
    const Vec3 s = t.lossyScale();
    if (r.dirty) {
        buildBodies(r, p, rot, s);
        return;
    }
    // These four can change on a living body, while a new body type or trigger flag needs new
    // ones.
    if (rb && r.main) {
        if (rb->gravityScale != r.gravityScale) r.main->SetGravityScale(r.gravityScale = rb->gravityScale);
        if (rb->fixedRotation != r.fixedRotation) r.main->SetFixedRotation(r.fixedRotation = rb->fixedRotation);
        if (rb->linearDamping != r.linearDamping) r.main->SetLinearDamping(r.linearDamping = rb->linearDamping);
        if (rb->angularDamping != r.angularDamping) r.main->SetAngularDamping(r.angularDamping = rb->angularDamping);
    }
    // writeBack() stores the pose it wrote, so only a move made by code differs here; motion from
    // Box2D does not come back as a teleport.
    if (p.x != r.x || p.y != r.y || rot != r.rotation) {
        const b2Vec2 bp(p.x * invPpm_, p.y * invPpm_);
        const float angle = rot * kDeg2Rad;
        if (r.main) r.main->SetTransform(bp, angle);
        if (r.carrier) r.carrier->SetTransform(bp, angle);
        r.x = p.x;
        r.y = p.y;
        r.rotation = rot;
        r.bodyPosition = bp;
        r.bodyAngle = angle;
    }
    // The scale is baked into the fixtures, so a new one rebuilds them even when the shapes are
    // unchanged.
    const bool rescaled = s.x != r.scaleX || s.y != r.scaleY;
    r.scaleX = s.x;
    r.scaleY = s.y;
    for (Collider* c : r.colliders) {
        if (!rescaled && c->built_) {
            const ColliderShape now = c->shape();
            if (now == c->builtShape_) continue;
            destroyFixture(c);
            buildFixture(r, c, now);
        } else {
            destroyFixture(c);
            buildFixture(r, c, c->shape());
        }
    }
}

void PhysicsSimulation::sync() {
    if (PhysicsLayers::revision() != layerRevision_) {
        // A local copy spares ShouldCollide() a trip through PhysicsLayers for each pair.
        for (int i = 0; i < PhysicsLayers::kMaxLayers; ++i) matrix_[i] = PhysicsLayers::collisionMask(i).bits;
        // Read after the loop, as collisionMask() may load the layer file and so raise the
        // revision; a number taken earlier would cause a second refilter at the next sync.
        layerRevision_ = PhysicsLayers::revision();
        for (auto& r : records_) {
            for (Collider* c : r->colliders)
                if (c->fixture_) c->fixture_->Refilter();
            findPairsNextStep(*r);
        }
    }
    for (auto& r : records_) syncRecord(*r);
}

void PhysicsSimulation::writeBack(BodyRecord& r) {
    // Only bodies that move by themselves carry their pose back into the scene.
    const b2Vec2 bp = r.main->GetPosition();
    const float angle = r.main->GetAngle();
    // An unmoved body has identical values, so the exact comparison leaves the transform of a
    // resting object untouched.
    if (bp == r.bodyPosition && angle == r.bodyAngle) return;
    Transform& t = r.object->transform();
    t.setPosition({bp.x * ppm_, bp.y * ppm_, t.position().z});
    if (angle != r.bodyAngle) t.setRotation(angle * kRad2Deg);
    // Read back instead of taken from bp, since the transform may round what it was given and the
    // next syncRecord() compares with what it returns.
    const Vec3 now = t.position();
    r.x = now.x;
    r.y = now.y;
    r.rotation = t.rotation();
    r.bodyPosition = bp;
    r.bodyAngle = angle;
    // The carrier does not move by itself, so it is put where main ended up; its triggers are
    // tested there in the next step.
    if (r.carrier) r.carrier->SetTransform(bp, angle);
}

void PhysicsSimulation::step(float dt) {
    // A step from a handler would add pairs to the list that deliver() is walking, and Box2D
    // cannot be stepped from inside its own step.
    if (delivering_ > 0 || inStep_) {
        Log::error("Physics: a step was asked for while contacts were being delivered; it is skipped");
        return;
    }
    sync();
    // Raised after sync(), so a pair whose fixture sync() rebuilt bears the previous number and
    // ends in deliver() unless this step finds it again.
    ++steps_;
    inStep_ = true;
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    inStep_ = false;
    // Objects without a Rigidbody and static ones are placed by code alone, so nothing is read
    // back from them.
    for (auto& r : records_)
        if (r->main && r->rigidbody && r->type != BodyType::Static) writeBack(*r);
    // Last, so that handlers see the new poses of all bodies.
    deliver();
}

// --- contacts ---------------------------------------------------------------------------

bool PhysicsSimulation::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider* a = colliderOf(fa);
    const Collider* b = colliderOf(fb);
    if (a->record_ == b->record_) return false;  // two colliders of one object
    // Layers 2 and 5 meet when bit 5 of matrix_[2] is set. One direction is enough, as the matrix
    // is symmetric.
    return (matrix_[a->layer_] >> b->layer_) & 1u;
}

// overlapStore_ owns the pairs and does not shrink; ended ones come back through freeOverlaps_, so
// a steady number of overlaps stops allocating.
Overlap* PhysicsSimulation::newOverlap() {
    if (!freeOverlaps_.empty()) {
        Overlap* o = freeOverlaps_.back();
        freeOverlaps_.pop_back();
        *o = Overlap{};
        return o;
    }
    overlapStore_.push_back(std::make_unique<Overlap>());
    return overlapStore_.back().get();
}

void PhysicsSimulation::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Contacts between two solids are left to Box2D's solver.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (b->id() < a->id()) std::swap(a, b);  // the collider made first is told first
    const std::uint64_t key = pairKey(a, b);
    if (auto it = byPair_.find(key); it != byPair_.end()) {
        it->second->touching = true;  // found again after its fixture was made anew
        it->second->tentative = false;
        return;
    }
    // The pair is only recorded here and the objects hear of it after the step, because bodies and
    // fixtures must not be changed inside a Box2D callback.
    Overlap* o = newOverlap();
    o->a = a;
    o->b = b;
    o->key = key;
    o->touching = true;
    overlaps_.push_back(o);
    byPair_.emplace(key, o);
    ++a->overlaps_;
    ++b->overlaps_;
    ++live_;
}

// Comes during a step when two shapes part or their layers no longer meet, and outside one when a
// fixture is destroyed.
void PhysicsSimulation::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    auto it = byPair_.find(pairKey(colliderOf(fa), colliderOf(fb)));
    if (it == byPair_.end()) return;  // already ended by a collider that stopped
    Overlap* o = it->second;
    o->touching = false;
    // Outside a step the fixture may just be in the middle of a rebuild, so the end is tentative.
    // If a ray cast in a handler of step 7 causes it, the pair is held for step 7 and ends in step
    // 8 unless BeginContact() finds it again.
    o->tentative = !inStep_;
    o->tentativeStep = steps_;
}

// Leaves the pair in overlaps_ until deliver() sweeps it. With the key gone, the same two
// colliders can begin a new pair before that.
void PhysicsSimulation::kill(Overlap* o) {
    o->dead = true;
    byPair_.erase(o->key);
    --o->a->overlaps_;
    --o->b->overlaps_;
    --live_;
}

// pair is null for Exit, whose pair is already dead and would otherwise stop the calls.
void PhysicsSimulation::callObject(Object& obj, Hook hook, Collider& other, const Overlap* pair) {
    if (!obj.activeInHierarchy() || obj.removing()) return;
    // The calls may add or remove components: walk the list as it was.
    const auto& comps = obj.components();
    const std::size_t n = comps.size();
    // Up to 16 components fit on the stack, so only larger objects allocate.
    Component* fixed[16];
    std::vector<Component*> more;
    Component** list = fixed;
    if (n > 16) {
        more.resize(n);
        list = more.data();
    }
    for (std::size_t i = 0; i < n; ++i) list[i] = comps[i].get();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->isActiveAndEnabled()) continue;
        // Asked before each call, since the handler before it may have deactivated the object or
        // ended the pair.
        if (!obj.activeInHierarchy() || obj.removing() || (pair && pair->dead)) return;
        switch (hook) {
            case Hook::Enter: c->onTriggerEnter(other); break;
            case Hook::Stay: c->onTriggerStay(other); break;
            case Hook::Exit: c->onTriggerExit(other); break;
        }
    }
}

void PhysicsSimulation::deliver() {
    ++delivering_;
    const std::size_t n = overlaps_.size();  // pairs only begin inside a step
    for (std::size_t i = 0; i < n; ++i) {
        Overlap* o = overlaps_[i];
        if (o->dead) continue;
        Collider* a = o->a;
        Collider* b = o->b;
        // The second half holds a pair whose fixture was rebuilt during this very delivery, as
        // EndContact() marks it.
        if (!o->touching && !(o->tentative && o->tentativeStep == steps_)) {
            const bool entered = o->entered;
            // Ended before the calls, so a handler that disables one of the colliders does not
            // cause a second Exit from removeCollider().
            kill(o);
            if (entered) {
                callObject(a->object(), Hook::Exit, *b, nullptr);
                callObject(b->object(), Hook::Exit, *a, nullptr);
            }
            continue;
        }
        const Hook hook = o->entered ? Hook::Stay : Hook::Enter;
        // Set before the calls: if a trigger-enter handler disables a collider, removeCollider()
        // sees an entered pair and sends Exit.
        o->entered = true;
        callObject(a->object(), hook, *b, o);
        if (!o->dead) callObject(b->object(), hook, *a, o);
    }
    --delivering_;
    if (delivering_ > 0) return;
    // Sweep the ended pairs, keeping the order of the rest.
    std::size_t w = 0;
    for (Overlap* o : overlaps_) {
        // Reuse waits until here, because callObject() still reads the dead flag of pairs that end
        // during delivery.
        if (o->dead) freeOverlaps_.push_back(o);
        else overlaps_[w++] = o;
    }
    overlaps_.resize(w);
}

// --- queries ------------------------------------------------------------------------------

void PhysicsSimulation::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                   QueryTriggers triggers, std::vector<RaycastHit>& hits) {
    hits.clear();
    const Vec2 dir = direction.normalized();
    // The negated test also catches a NaN distance. A zero direction or an origin that is not
    // finite gives no hits instead of an error.
    if (!(distance > 0) || dir.sqrLength() == 0 || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
    // An infinite ray has no end point to calculate with, so it becomes one million units long.
    if (!std::isfinite(distance)) distance = 1e6f;
    sync();
    const bool withTriggers = triggers == QueryTriggers::Include;
    auto wanted = [&](b2Fixture* f) {
        const Collider* c = colliderOf(f);
        return mask.contains(c->layer_) && (withTriggers || !f->IsSensor());
    };

    struct Ray : b2RayCastCallback {
        std::vector<RaycastHit>* out;
        decltype(wanted)* want;
        float length, ppm;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            // Box2D takes -1 as skipping this fixture and 1 as going on with the full ray;
            // returning the fraction would cut the ray short there.
            if (!(*want)(f)) return -1;
            // On a ray of 100 units a fraction of 0.25 is a distance of 25. The normal is a
            // direction, so it is not scaled.
            out->push_back({colliderOf(f), {point.x * ppm, point.y * ppm}, {normal.x, normal.y}, fraction * length,
                            fraction});
            return 1;  // go on: every hit is wanted
        }
    } ray;
    ray.out = &hits;
    ray.want = &wanted;
    ray.length = distance;
    ray.ppm = ppm_;
    const b2Vec2 p1(origin.x * invPpm_, origin.y * invPpm_);
    const Vec2 end = origin + dir * distance;
    const b2Vec2 p2(end.x * invPpm_, end.y * invPpm_);
    // A very short ray far from the origin can round to two equal points, and Box2D asserts on a
    // ray of zero length.
    if (b2DistanceSquared(p1, p2) > 0) world_.RayCast(&ray, p1, p2);

    // Box2D does not report shapes that contain the start point.
    struct Inside : b2QueryCallback {
        std::vector<RaycastHit>* out;
        decltype(wanted)* want;
        b2Vec2 p;
        Vec2 origin, back;
        bool ReportFixture(b2Fixture* f) override {
            // The query goes by Box2D's enlarged bounding boxes, so TestPoint() makes the exact
            // decision.
            if ((*want)(f) && f->TestPoint(p)) out->push_back({colliderOf(f), origin, back, 0, 0});
            return true;
        }
    } inside;
    inside.out = &hits;
    inside.want = &wanted;
    inside.p = p1;
    inside.origin = origin;
    inside.back = -dir;
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p1 + b2Vec2(b2_linearSlop, b2_linearSlop);
    world_.QueryAABB(&inside, box);

    // Box2D reports hits in the order of its tree, not by distance.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->id() < b.collider->id();
    });
    // std::unique() drops only neighbours, so it relies on the sort: a collider that both passes
    // report at distance 0 has equal keys and ends up side by side.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
               hits.end());
}

}  // namespace engine
