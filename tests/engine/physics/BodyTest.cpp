// Rigidbodies: who moves whom, and how transforms and bodies stay in step.
#include "PhysicsFixture.h"

namespace physics_test {

using engine::BodyType;
using engine::Rigidbody;
using engine::Vec2;

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndItsTransformFollows) {
    physics().setGravity({0, -100});
    EXPECT_NEAR(physics().gravity().y, -100, 1e-3);
    engine::Object* o = object("Crate", {0, 100});
    auto* rb = o->addComponent<Rigidbody>();
    o->addComponent<engine::BoxCollider>()->size = {4, 4};
    step(50);  // one second
    // Semi-implicit Euler: y = 100 - g * dt^2 * n (n + 1) / 2 = 100 - 51.
    EXPECT_NEAR(o->transform().position().y, 49, 0.05);
    EXPECT_NEAR(rb->velocity().y, -100, 0.01);
    rb->gravityScale = 0;
    rb->setVelocity({30, 0});
    const float y = o->transform().position().y;
    step(50);
    EXPECT_NEAR(o->transform().position().x, 30, 0.01);
    EXPECT_NEAR(o->transform().position().y, y, 1e-3);
}

TEST_F(PhysicsTest, DynamicBodyRestsOnAColliderMovedByItsTransform) {
    physics().setGravity({0, -200});
    engine::Object* crate = object("Crate", {0, 20});
    crate->addComponent<Rigidbody>()->fixedRotation = true;
    crate->addComponent<engine::BoxCollider>()->size = {8, 8};
    auto* floor = box("Floor", {0, 0}, {100, 10}, false);
    step(100);
    EXPECT_NEAR(crate->transform().position().y, 9, 0.5);  // floor top 5 + half the crate
    // The floor has no body of its own: code moves it, and the crate is carried up.
    for (int y = 1; y <= 10; ++y) {  // in whole units, as the game moves things
        floor->object().transform().setPosition({0, static_cast<float>(y)});
        step();
    }
    step(30);
    EXPECT_NEAR(crate->transform().position().y, 19, 0.5);
    EXPECT_NEAR(floor->object().transform().position().y, 10, 1e-4);  // never pushed
}

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAndIsNeverPushed) {
    engine::Object* mover = object("Mover", {0, 0});
    auto* rb = mover->addComponent<Rigidbody>();
    rb->bodyType = BodyType::Kinematic;
    rb->setVelocity({50, 0});  // before the body exists: kept for it
    auto* sensor = mover->addComponent<engine::BoxCollider>();
    sensor->size = {4, 4};
    sensor->isTrigger = true;
    box("Post", {30, 0}, {4, 4}, false);
    step(50);
    EXPECT_NEAR(mover->transform().position().x, 50, 0.01);
    EXPECT_NEAR(rb->velocity().x, 50, 1e-3);
    // Its trigger went along with it: it met the post and left it again.
    const std::string got = take();
    EXPECT_EQ(got.rfind("Mover enter Post; Post enter Mover", 0), 0u) << got;
    EXPECT_NE(got.find("Mover exit Post; Post exit Mover"), std::string::npos) << got;

    // Set by code, the transform teleports the body.
    rb->setPosition({-100, 0});
    rb->setVelocity({0, 0});
    step();
    EXPECT_NEAR(mover->transform().position().x, -100, 1e-3);
    EXPECT_NEAR(rb->position().x, -100, 1e-3);
}

TEST_F(PhysicsTest, RigidbodyAddedOrRemovedLaterTakesOverTheColliders) {
    auto* shot = box("Shot", {0, 0}, {4, 4}, true);
    box("Target", {0, 0}, {10, 10}, false);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
    EXPECT_EQ(shot->attachedRigidbody(), nullptr);
    auto* rb = shot->object().addComponent<Rigidbody>();
    rb->gravityScale = 0;
    step();
    EXPECT_EQ(shot->attachedRigidbody(), rb);
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");  // made again without a new enter
    rb->bodyType = BodyType::Static;
    step();
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");
    world().destroyImmediate(rb);
    step();
    EXPECT_EQ(shot->attachedRigidbody(), nullptr);
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");
}

TEST_F(PhysicsTest, BodiesComeAndGoWithTheirColliders) {
    auto* a = box("A", {0, 0}, {4, 4}, true);   // a trigger body
    auto* b = box("B", {50, 0}, {4, 4}, false); // a solid body
    step();
    EXPECT_EQ(physics().bodyCount(), 2u);
    a->setEnabled(false);
    EXPECT_EQ(physics().bodyCount(), 1u);
    world().destroy(&b->object());
    step();
    EXPECT_EQ(physics().bodyCount(), 0u);
}

}  // namespace physics_test
