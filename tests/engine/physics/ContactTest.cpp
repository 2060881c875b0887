// Trigger contacts: enter, stay and exit, between objects of every body kind,
// and how disabling, deactivating, removing and resizing end them.
#include "PhysicsFixture.h"

namespace physics_test {

using engine::BodyType;
using engine::Vec2;

// A shot moved by its transform (no body of its own) crosses a still target
// that has no body either: the pair Box2D alone would never report.
TEST_F(PhysicsTest, ShotMovedByTransformEntersStaysAndExits) {
    auto* shot = box("Shot", {-20, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    step();
    EXPECT_EQ(take(), "");

    moveTo(&shot->object(), {-6, 0});  // overlaps by one unit
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
    step();
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");
    moveTo(&shot->object(), {2, 0});
    step();
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");

    moveTo(&shot->object(), {20, 0});
    step();
    EXPECT_EQ(take(), "Shot exit Target; Target exit Shot");
    step(3);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(physics().overlapCount(), 0u);
}

TEST_F(PhysicsTest, EdgesThatOnlyComeNearDoNotMeet) {
    // Sizes in art pixels stay exact whatever the metre scale: a gap of one
    // pixel between a circle and a box is no contact.
    auto* c = circle("Ball", {-12, 0}, 5, true);
    box("Wall", {0, 0}, {12, 12}, false);
    step();
    EXPECT_EQ(take(), "");
    moveTo(&c->object(), {-10.5f, 0});
    step();
    EXPECT_EQ(take(), "Ball enter Wall; Wall enter Ball");
}

// Every pair of body kinds in which one side is a trigger reports its contacts,
// including the kinematic and static pairs that Box2D alone leaves silent.
TEST_F(PhysicsTest, TriggersMeetEveryKindOfBody) {
    enum Kind { None, Kinematic, Static, Dynamic };
    const char* names[] = {"none", "kinematic", "static", "dynamic"};
    for (Kind trig : {None, Kinematic, Static, Dynamic}) {
        for (Kind other : {None, Kinematic, Static, Dynamic}) {
            for (bool otherIsTrigger : {false, true}) {
                SCOPED_TRACE(std::string("trigger on ") + names[trig] + ", other on " + names[other] +
                             (otherIsTrigger ? " (trigger)" : " (solid)"));
                std::vector<std::string> lines;  // outlives the world
                engine::testing::Harness local{0.02f};
                auto make = [&](const char* name, Vec2 p, Kind k, bool isTrigger) {
                    engine::Object* o = local.object(name);
                    o->transform().setPosition(p);
                    o->addComponent<ContactLog>(&lines);
                    if (k != None) {
                        auto* rb = o->addComponent<engine::Rigidbody>();
                        rb->bodyType = k == Kinematic ? BodyType::Kinematic
                                       : k == Static  ? BodyType::Static
                                                      : BodyType::Dynamic;
                        rb->gravityScale = 0;
                    }
                    auto* c = o->addComponent<engine::BoxCollider>();
                    c->size = {8, 8};
                    c->isTrigger = isTrigger;
                    return o;
                };
                engine::Object* t = make("T", {-30, 0}, trig, true);
                make("O", {0, 0}, other, otherIsTrigger);
                local.frames(1);
                t->transform().setPosition({-4, 0});
                local.frames(2);
                t->transform().setPosition({40, 0});
                local.frames(1);
                std::string got;
                for (auto& l : lines) got += (got.empty() ? "" : "; ") + l;
                EXPECT_EQ(got, "T enter O; O enter T; T stay O; O stay T; T exit O; O exit T");
            }
        }
    }
}

TEST_F(PhysicsTest, TwoSolidCollidersWithoutTriggerReportNothing) {
    auto* a = box("A", {-20, 0}, {8, 8}, false);
    box("B", {0, 0}, {8, 8}, false);
    step();
    moveTo(&a->object(), {-2, 0});
    step(2);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(physics().overlapCount(), 0u);
}

TEST_F(PhysicsTest, CollidersOfOneObjectNeverMeetEachOther) {
    engine::Object* o = object("Actor", {0, 0});
    o->addComponent<engine::BoxCollider>()->size = {10, 10};
    auto* sensor = o->addComponent<engine::CircleCollider>();
    sensor->radius = 8;
    sensor->isTrigger = true;
    step(2);
    EXPECT_EQ(take(), "");
}

TEST_F(PhysicsTest, ContactsReachEveryEnabledComponentWithTheOtherCollider) {
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    auto* target = box("Target", {0, 0}, {10, 10}, false);
    auto* second = target->object().addComponent<ContactLog>(&log);
    second->setEnabled(false);
    struct OtherCheck : engine::Component {
        engine::Collider* seen = nullptr;
        void onTriggerEnter(engine::Collider& other) override { seen = &other; }
    };
    auto* check = target->object().addComponent<OtherCheck>();
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
    EXPECT_EQ(check->seen, shot);
    second->setEnabled(true);
    step();
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot; Target stay Shot");
}

// --- ends of contacts -------------------------------------------------------------------

TEST_F(PhysicsTest, DisabledColliderEndsItsContactsAtOnceAndComesBackWithEnter) {
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    step(2);
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot; Shot stay Target; Target stay Shot");

    shot->setEnabled(false);
    EXPECT_EQ(take(), "Shot exit Target; Target exit Shot");
    EXPECT_FALSE(shot->simulated());
    step(2);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(physics().raycastAll({-50, 0}, {1, 0}, 100).size() == 1);  // only the target

    shot->setEnabled(true);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
}

TEST_F(PhysicsTest, DeactivatedObjectGetsNoExitButItsPartnerDoes) {
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    step();
    take();
    shot->object().setActive(false);
    EXPECT_EQ(take(), "Target exit Shot");
    step(2);
    EXPECT_EQ(take(), "");
    shot->object().setActive(true);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
}

TEST_F(PhysicsTest, RemovedObjectEndsItsContactsWithoutCallsIntoItsComponents) {
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    auto* target = box("Target", {0, 0}, {10, 10}, false);
    step();
    take();
    world().destroy(&shot->object());
    step();  // the pair still stays in this step; the removal comes at the end of the frame
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot; Target exit Shot");
    step(2);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(physics().overlapCount(), 0u);
    EXPECT_EQ(target->overlapCount(), 0);
}

// The projectile pattern: a trigger that removes itself in its first contact,
// while it overlaps two targets in the same step.
TEST_F(PhysicsTest, TriggerRemovingItselfInItsEnterLeavesNoDanglingContact) {
    struct Projectile : engine::Component {
        bool immediate = false;
        int hits = 0;
        void onTriggerEnter(engine::Collider&) override {
            ++hits;
            if (immediate) world().destroyImmediate(&object());
            else world().destroy(&object());
        }
    };
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "removed at once" : "removed at the end of the frame");
        std::vector<std::string> lines;  // outlives the world
        engine::testing::Harness local{0.02f};
        auto make = [&](const char* name, Vec2 p, bool trigger) {
            engine::Object* o = local.object(name);
            o->transform().setPosition(p);
            o->addComponent<ContactLog>(&lines);
            auto* c = o->addComponent<engine::BoxCollider>();
            c->size = {10, 10};
            c->isTrigger = trigger;
            return o;
        };
        make("Enemy1", {-3, 0}, false);
        make("Enemy2", {3, 0}, false);
        engine::Object* shot = make("Shot", {0, 0}, true);
        auto* p = shot->addComponent<Projectile>();
        p->immediate = immediate;
        local.frames(3);
        std::string got;
        for (auto& l : lines) got += (got.empty() ? "" : "; ") + l;
        if (immediate) {
            // Gone inside its first contact: the first enemy gets its exit at once, the
            // second, which never heard of the shot, hears nothing.
            EXPECT_EQ(got, "Enemy1 enter Shot; Shot enter Enemy1; Enemy1 exit Shot");
        } else {
            EXPECT_EQ(got,
                      "Enemy1 enter Shot; Shot enter Enemy1; Enemy2 enter Shot; Shot enter Enemy2; "
                      "Enemy1 exit Shot; Enemy2 exit Shot");
        }
        EXPECT_EQ(engine::Physics::of(local.world()).overlapCount(), 0u);
    }
}

TEST_F(PhysicsTest, CollidersRemovedInsideAContactOfAnotherPairStayConsistent) {
    // A target that, on being entered, removes the other shot that overlaps it.
    struct Killer : engine::Component {
        engine::Object* victim = nullptr;
        void onTriggerEnter(engine::Collider&) override {
            if (victim) world().destroyImmediate(victim);
            victim = nullptr;
        }
    };
    box("ShotA", {-2, 0}, {4, 4}, true);
    auto* b = box("ShotB", {2, 0}, {4, 4}, true);
    auto* target = box("Target", {0, 0}, {10, 10}, false);
    target->object().addComponent<Killer>()->victim = &b->object();
    step(2);
    const std::string got = take();
    EXPECT_EQ(got.find("ShotB stay"), std::string::npos) << got;
    EXPECT_EQ(got.find("stay ShotB"), std::string::npos) << got;
    EXPECT_NE(got.find("ShotA stay Target"), std::string::npos) << got;
    EXPECT_EQ(physics().overlapCount(), 1u);
}

// The dying shrink changes an actor's scale every step: its collider is made
// again each time, and the contact goes on without a new enter until it ends.
TEST_F(PhysicsTest, ShrinkingColliderKeepsItsContactUntilItNoLongerOverlaps) {
    auto* actor = box("Actor", {0, 0}, {20, 20}, false);
    box("Flame", {8, 0}, {4, 4}, true);
    step();
    EXPECT_EQ(take(), "Actor enter Flame; Flame enter Actor");
    std::string got;
    for (float s : {0.9f, 0.8f, 0.7f, 0.6f}) {
        actor->object().transform().setLocalScale({s, s, 1});
        step();
        got += take() + " | ";
    }
    EXPECT_EQ(got,
              "Actor stay Flame; Flame stay Actor | Actor stay Flame; Flame stay Actor | "
              "Actor stay Flame; Flame stay Actor | Actor stay Flame; Flame stay Actor | ");
    actor->object().transform().setLocalScale({0.2f, 0.2f, 1});  // 4 wide: ends at x = 2, the flame starts at 6
    step();
    EXPECT_EQ(take(), "Actor exit Flame; Flame exit Actor");
    actor->object().transform().setLocalScale({0, 0, 1});  // nothing left to collide
    step();
    EXPECT_FALSE(actor->simulated());
    EXPECT_EQ(take(), "");
}

// A component that grows its own collider and casts a ray inside its contact:
// the query makes the collider anew in the middle of the delivery, which must
// not end this pair or the pairs delivered after it.
TEST_F(PhysicsTest, ColliderMadeAnewByAQueryInsideAContactKeepsItsPairs) {
    struct Grower : engine::Component {
        engine::BoxCollider* own = nullptr;
        void onTriggerStay(engine::Collider&) override {
            own->size = own->size + Vec2{1, 1};
            engine::Physics::of(world()).raycastAll({-100, 50}, {1, 0}, 10);
        }
    };
    auto* aura = box("Aura", {0, 0}, {10, 10}, true);
    aura->object().addComponent<Grower>()->own = aura;
    box("Left", {-4, 0}, {2, 2}, false);
    box("Right", {4, 0}, {2, 2}, false);
    step();
    EXPECT_EQ(takeSorted(), "Aura enter Left; Aura enter Right; Left enter Aura; Right enter Aura");
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(takeSorted(), "Aura stay Left; Aura stay Right; Left stay Aura; Right stay Aura");
    }
}

TEST_F(PhysicsTest, ShapeChangedByCodeTakesEffectAtTheNextStep) {
    auto* pickup = circle("Pickup", {0, 0}, 2, true);
    box("Player", {10, 0}, {4, 4}, false);
    step();
    EXPECT_EQ(take(), "");
    pickup->radius = 9;
    step();
    EXPECT_EQ(take(), "Pickup enter Player; Player enter Pickup");
    pickup->offset = {-20, 0};
    step();
    EXPECT_EQ(take(), "Pickup exit Player; Player exit Pickup");
}

TEST_F(PhysicsTest, TriggerFlagChangedAtRunTimeMovesTheColliderBetweenBodies) {
    auto* a = box("A", {0, 0}, {8, 8}, false);
    box("B", {3, 0}, {8, 8}, false);
    step();
    EXPECT_EQ(take(), "");
    a->isTrigger = true;
    step();
    EXPECT_EQ(take(), "A enter B; B enter A");
    a->isTrigger = false;
    step();
    EXPECT_EQ(take(), "A exit B; B exit A");
}

TEST_F(PhysicsTest, TriggerAddedToAnObjectThatHadOnlySolidCollidersMeetsOthers) {
    engine::Object* actor = object("Actor", {0, 0});
    actor->addComponent<engine::BoxCollider>()->size = {4, 4};
    box("Crate", {9, 0}, {4, 4}, false);
    step();
    auto* reach = actor->addComponent<engine::CircleCollider>();  // enabled at once, a solid...
    reach->radius = 8;
    reach->isTrigger = true;  // ...and only then made a trigger, before the next step
    step();
    EXPECT_EQ(take(), "Crate enter Actor; Actor enter Crate");  // the crate's collider is the older one
}

TEST_F(PhysicsTest, WorldGoingAwayWithLiveContactsIsSafe) {
    auto* local = new engine::testing::Harness(0.02f);
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = local->object("O" + std::to_string(i));
        o->addComponent<ContactLog>(&lines);
        auto* c = o->addComponent<engine::CircleCollider>();
        c->radius = 5;
        c->isTrigger = i == 0;
    }
    local->frames(2);
    EXPECT_EQ(engine::Physics::of(local->world()).overlapCount(), 2u);
    delete local;  // objects go first, then the physics: sanitizers see every access
}

TEST_F(PhysicsTest, AFrameWithSeveralStepsDeliversContactsAfterEachOfThem) {
    struct Counter : engine::Component {
        std::vector<std::uint64_t> steps;
        void onTriggerStay(engine::Collider&) override { steps.push_back(engine::Physics::of(world()).stepCount()); }
        void onTriggerEnter(engine::Collider&) override { steps.push_back(engine::Physics::of(world()).stepCount()); }
    };
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    auto* counter = shot->object().addComponent<Counter>();
    h.setFrameTime(0.06f);  // three physics steps a frame
    step();
    EXPECT_EQ(counter->steps, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(PhysicsTest, NoStepWhileTimeStandsStill) {
    box("Shot", {0, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    world().time().timeScale = 0;
    step(3);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(physics().stepCount(), 0u);
    world().time().timeScale = 1;
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
}

}  // namespace physics_test
