/*
 * Checks the components that move or turn an object: straight flight in whole units, turning
 * toward a goal, and moves clamped to a box. Most tests set fields right after adding a component
 * and then run frames, since start values are snapped, drawn or rescaled once the scene runs.
 * Controller differs in that its moves are called directly and take effect without a frame. The
 * spawn manager link and the resolution source live outside the scene and are reset by hand.
 */
#include <gtest/gtest.h>

#include "ActorKit.h"
#include "actors/Controller.h"
#include "actors/GameResolution.h"
#include "actors/LookAt.h"
#include "actors/Movemet.h"
#include "actors/SpawnManagerLink.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;
using engine::testing::Harness;

TEST(MovemetTest, SnapsItsStartAndMovesInWholeUnits) {
    Harness h(0.02f);
    engine::Object* o = h.object("shot");
    o->transform().setPosition({3.7f, -2.5f, 1.9f});
    auto* m = o->addComponent<Movemet>();
    m->velocity = {30, -10};
    h.frames(1);
    const Vec3 p = o->transform().position();
    // Start snapped toward zero to (3, -2, 1), then one frame of (0.6, -0.2): nothing released yet.
    EXPECT_EQ(p, (Vec3{3, -2, 1}));
    h.frames(49);
    const Vec3 q = o->transform().position();
    // After 50 frames of 0.02 s, one second of travel is due. Up to one unit may still wait in the
    // remainder, hence the tolerance of 1 on the distances.
    EXPECT_EQ(q.x, std::trunc(q.x)) << "whole units only";
    EXPECT_NEAR(q.x, 3 + 30, 1.0f);
    EXPECT_NEAR(q.y, -2 - 10, 1.0f);
    EXPECT_EQ(q.z, 1) << "z is left alone";

    m->Active = false;
    h.frames(10);
    EXPECT_EQ(o->transform().position(), q);
}

TEST(MovemetTest, AlongTheHeadingOnlyTheSpeedCountsAndTheSpinIsDrawnAtStart) {
    Harness h(0.02f);
    engine::Object* o = h.object("homing");
    o->transform().setRotation(90);  // heading (-1, 0)
    auto* m = o->addComponent<Movemet>();
    m->movUp = true;
    m->velocity = {5, 40};
    h.frames(50);  // one second
    EXPECT_NEAR(o->transform().position().x, -40, 1.0f);
    EXPECT_NEAR(o->transform().position().y, 0, 1e-4) << "the 5 is ignored";

    engine::Object* spinner = h.object("garbage");
    auto* s = spinner->addComponent<Movemet>();
    s->velocity = {0, 0};
    // Equal ends of the range make the random draw certain, so the spin can be compared exactly.
    s->rotation = {45, 45};
    h.frames(1);
    EXPECT_EQ(s->rot, (Vec3{0, 0, 45}));
    h.frames(50);
    // The frame before the check above counts too: 51 frames of 0.02 s at 45 degrees a second give
    // 45.9 degrees.
    EXPECT_NEAR(spinner->transform().rotation(), 45 * 51 * 0.02f, 0.05f);
}

namespace {

// Members are initialised in declaration order, so the harness must stay first: goal and self are
// created from it.
struct Turner {
    Harness h{0.02f};
    engine::Object* goal = h.object("goal");
    engine::Object* self = h.object("missile");
    LookAt* look = nullptr;
    Turner(float time, float speed, bool acceleration = false) {
        goal->transform().setPosition({100, 0, 0});
        look = self->addComponent<LookAt>();
        look->time = time;
        look->speed = speed;
        look->Acceleration = acceleration;
        look->SetTransformGoal(&goal->transform());
    }
    float heading() { return self->transform().rotation(); }
};

}  // namespace

TEST(LookAtTest, TurnsTheUpAxisTowardTheGoalForTimePlusOneSeconds) {
    Turner t(2, 5);
    t.h.seconds(1);
    // A heading of 0 points up and 90 points to (-1, 0), so the goal on the right needs -90. The
    // difference goes through deltaAngle because -90 and 270 are the same heading.
    EXPECT_NEAR(engine::deltaAngle(t.heading(), -90), 0, 1.0f) << "up axis points at (100, 0)";
    t.h.seconds(2.1);
    // 3.1 s have passed, just over the time of 2 plus 1, so moving the goal must no longer have an
    // effect.
    t.goal->transform().setPosition({0, 100, 0});  // straight up: a heading of 0
    const float before = t.heading();
    t.h.seconds(1);
    EXPECT_FLOAT_EQ(t.heading(), before) << "after about 3 s the turning has ended";

    Turner forever(0, 5);
    forever.h.seconds(4);
    forever.goal->transform().setPosition({0, 100, 0});
    forever.h.seconds(1);
    EXPECT_NEAR(engine::deltaAngle(forever.heading(), 0), 0, 1.0f) << "time 0 turns for ever";
}

TEST(LookAtTest, AccelerationSnapsOntoTheGoalAndARemovedGoalStopsTheTurn) {
    Turner fast(0, 1, true), slow(0, 1);
    fast.h.frames(10);
    slow.h.frames(10);
    EXPECT_NEAR(engine::deltaAngle(fast.heading(), -90), 0, 1e-3) << "the doubled rate reaches a factor of 1";
    // The turn starts 90 degrees off, so after the same ten frames the plain one has covered less
    // than half of it.
    EXPECT_GT(std::fabs(engine::deltaAngle(slow.heading(), -90)), 45.0f);

    slow.h.world().destroyImmediate(slow.goal);
    const float before = slow.heading();
    slow.h.frames(10);
    EXPECT_FLOAT_EQ(slow.heading(), before);
}

TEST(LookAtTest, PicksARandomLiveEnemyOfTheSpawnManagerAtStart) {
    Harness h(0.02f);
    engine::Object* enemy = h.object("enemy");
    enemy->transform().setPosition({-50, 0, 0});
    auto* sm = h.object("SpawnManager")->addComponent<Movemet>();
    // The second function supplies the enemy to aim at; the Movemet is only the owner that the
    // link is tied to.
    SpawnManagerLink::connect(sm, {{}, [enemy] { return engine::Ref<engine::Object>(enemy); }});
    engine::Object* self = h.object("missile");
    auto* look = self->addComponent<LookAt>();
    look->goal = heroes::Enemy;
    look->speed = 100;
    h.frames(2);
    EXPECT_EQ(look->TransformGoal.get(), enemy);
    EXPECT_NEAR(engine::deltaAngle(self->transform().rotation(), 90), 0, 1e-3) << "heading (-1, 0)";
    // The second half needs the link gone, or the idle missile would pick the same enemy.
    SpawnManagerLink::disconnect(sm);

    // Without a spawn manager nothing is picked and nothing turns.
    engine::Object* other = h.object("other");
    auto* idle = other->addComponent<LookAt>();
    idle->goal = heroes::Enemy;
    idle->speed = 100;
    h.frames(2);
    EXPECT_FALSE(idle->TransformGoal);
    EXPECT_FLOAT_EQ(other->transform().rotation(), 0);
}

TEST(ControllerTest, RescalesItsBoxToTheGameResolutionAndClampsSnappedMoves) {
    game::setGameResolutionSource([] { return Vec2{480, 360}; });
    Harness h(0.02f);
    engine::Object* o = h.object("body");
    auto* rb = o->addComponent<engine::Rigidbody>();
    rb->bodyType = engine::BodyType::Kinematic;
    auto* c = o->addComponent<Controller>();
    c->rb2 = rb;
    c->scaleMap = {200, 100};
    h.frames(1);
    // The rescaled box is kept in the controller after its first frame, so the source can be reset
    // here before it affects other tests.
    game::setGameResolutionSource(nullptr);
    EXPECT_FLOAT_EQ(c->ScaleMap().x, 200);
    EXPECT_NEAR(c->ScaleMap().y, 133.33f, 0.01f);

    c->Move({0.6f, 0});
    EXPECT_EQ(rb->position(), (Vec2{0, 0})) << "the fraction waits in the remainder";
    // The two moves add up to 1.2: one whole unit is released and 0.2 stays behind.
    c->Move({0.6f, 0});
    EXPECT_EQ(rb->position(), (Vec2{1, 0}));
    // The limit in y is 100 scaled by 4/3. It is not a whole number, so a clamped body can rest on
    // a fraction.
    c->Move({500, -500});
    EXPECT_NEAR(rb->position().x, 200, 1e-4);
    EXPECT_NEAR(rb->position().y, -133.33f, 0.01f) << "clamped onto the box";
}
