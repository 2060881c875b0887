// Ray casts: every hit on the mask, nearest first, with point, normal and distance.
#include "PhysicsFixture.h"

namespace physics_test {

using engine::LayerMask;
using engine::PhysicsLayers;
using engine::QueryTriggers;
using engine::RaycastHit;
using engine::Vec2;

namespace {
std::string names(const std::vector<RaycastHit>& hits) {
    std::string s;
    for (const auto& h : hits) s += (s.empty() ? "" : " ") + h.object().name;
    return s;
}
}  // namespace

TEST_F(PhysicsTest, RayReturnsEveryHitNearestFirstWithPointNormalAndDistance) {
    // Made in an order unlike their distance along the ray.
    box("Far", {80, 0}, {10, 10}, true);
    circle("Near", {20, 0}, 4, false);
    box("Middle", {50, 3}, {6, 20}, false);
    box("Aside", {50, 40}, {10, 10}, false);
    const auto hits = physics().raycastAll({0, 0}, {1, 0}, 200);
    ASSERT_EQ(names(hits), "Near Middle Far");
    EXPECT_NEAR(hits[0].distance, 16, 1e-3);
    EXPECT_NEAR(hits[0].point.x, 16, 1e-3);
    EXPECT_NEAR(hits[0].point.y, 0, 1e-3);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4);
    EXPECT_NEAR(hits[1].distance, 47, 1e-3);
    EXPECT_NEAR(hits[2].distance, 75, 1e-3);
    EXPECT_NEAR(hits[2].fraction, 75.0f / 200.0f, 1e-5);
    EXPECT_EQ(hits[0].collider, hits[0].object().getComponent<engine::Collider>());

    // A ray that stops short, a turned ray, and one going the other way.
    EXPECT_EQ(names(physics().raycastAll({0, 0}, {1, 0}, 60)), "Near Middle");
    EXPECT_EQ(names(physics().raycastAll({0, 0}, {50, 40}, 200)), "Aside");  // direction need not be unit length
    EXPECT_EQ(names(physics().raycastAll({100, 0}, {-1, 0}, 200)), "Far Middle Near");
    const auto diag = physics().raycastAll({40, -20}, {1, 1}, 100);
    ASSERT_EQ(names(diag), "Middle");
    EXPECT_NEAR(diag[0].normal.y, -1, 1e-4);  // enters through the bottom face at y = -7
    EXPECT_NEAR(diag[0].point.y, -7, 1e-3);
}

TEST_F(PhysicsTest, RayMaskAndTriggerFilter) {
    const int a = PhysicsLayers::nameToLayer("A"), b = PhysicsLayers::nameToLayer("B"),
              c = PhysicsLayers::nameToLayer("C");
    box("OnA", {10, 0}, {4, 4}, false, a);
    box("OnB", {20, 0}, {4, 4}, false, b);
    box("TriggerOnB", {30, 0}, {4, 4}, true, b);
    box("OnC", {40, 0}, {4, 4}, false, c);
    struct Case {
        LayerMask mask;
        QueryTriggers triggers;
        const char* expected;
    } cases[] = {
        {LayerMask::everything(), QueryTriggers::Include, "OnA OnB TriggerOnB OnC"},
        {LayerMask::of({"B"}), QueryTriggers::Include, "OnB TriggerOnB"},
        {LayerMask::of({"B"}), QueryTriggers::Ignore, "OnB"},
        {LayerMask::of({"A", "C"}), QueryTriggers::Include, "OnA OnC"},
        {LayerMask::none(), QueryTriggers::Include, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(names(physics().raycastAll({0, 0}, {1, 0}, 100, k.mask, k.triggers)), k.expected);
    }
    // The mask applies to the layer the object has now.
    world().find("OnA")->layer = b;
    EXPECT_EQ(names(physics().raycastAll({0, 0}, {1, 0}, 100, LayerMask::of({"A"}), QueryTriggers::Include)), "");
    EXPECT_EQ(names(physics().raycastAll({0, 0}, {1, 0}, 100, LayerMask::of({"B"}), QueryTriggers::Ignore)),
              "OnA OnB");
}

TEST_F(PhysicsTest, RaySeesObjectsWhereTheyAreNowAndSkipsDisabledOnes) {
    auto* moved = box("Moved", {100, 100}, {4, 4}, false);
    auto* off = box("Off", {30, 0}, {4, 4}, false);
    step();
    moveTo(&moved->object(), {10, 0});  // no step in between
    off->setEnabled(false);
    auto* fresh = circle("Fresh", {20, 0}, 2, true);  // made this frame
    const auto hits = physics().raycastAll({0, 0}, {1, 0}, 100);
    EXPECT_EQ(names(hits), "Moved Fresh");
    RaycastHit first;
    ASSERT_TRUE(physics().raycast({0, 0}, {1, 0}, 100, first));
    EXPECT_EQ(first.object().name, "Moved");
    fresh->object().setActive(false);
    EXPECT_EQ(names(physics().raycastAll({0, 0}, {1, 0}, 100)), "Moved");
}

TEST_F(PhysicsTest, RayStartingInsideAColliderHitsItAtDistanceZero) {
    box("Muzzle", {0, 0}, {10, 10}, false);
    circle("Around", {2, 0}, 6, true);
    box("Target", {30, 0}, {4, 4}, false);
    const auto hits = physics().raycastAll({0, 0}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].object().name, "Target");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hits[static_cast<std::size_t>(i)].distance, 0);
        EXPECT_EQ(hits[static_cast<std::size_t>(i)].point, (Vec2{0, 0}));
        EXPECT_EQ(hits[static_cast<std::size_t>(i)].normal, (Vec2{-1, 0}));
    }
    // Ties keep the order in which the colliders were made.
    EXPECT_EQ(hits[0].object().name, "Muzzle");
    EXPECT_EQ(hits[1].object().name, "Around");
}

TEST_F(PhysicsTest, DegenerateRaysFindNothing) {
    box("Thing", {0, 0}, {10, 10}, false);
    EXPECT_TRUE(physics().raycastAll({0, 0}, {0, 0}, 100).empty());
    EXPECT_TRUE(physics().raycastAll({-20, 0}, {1, 0}, 0).empty());
    EXPECT_TRUE(physics().raycastAll({-20, 0}, {1, 0}, -5).empty());
    EXPECT_EQ(physics().raycastAll({-20, 0}, {1, 0}, INFINITY).size(), 1u);
}

TEST_F(PhysicsTest, RotatedAndScaledCollidersAreHitWhereTheyAreDrawn) {
    // A 20 x 2 bar turned by 90 degrees stands up: a horizontal ray at y = 8 hits it.
    auto* bar = box("Bar", {30, 0}, {20, 2}, false);
    bar->object().transform().setRotation(90);
    auto hits = physics().raycastAll({0, 8}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 29, 1e-3);
    // A polygon scaled by 2 around its object, with an offset (scaled too).
    engine::Object* o = object("Wedge", {0, 50});
    auto* wedge = o->addComponent<engine::PolygonCollider>();
    wedge->points = {{0, -2}, {4, 0}, {0, 2}};
    wedge->offset = {5, 0};
    o->transform().setLocalScale({2, 2, 1});
    hits = physics().raycastAll({-50, 50}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 10, 1e-3);  // (0 + 5) * 2
    hits = physics().raycastAll({50, 50}, {-1, 0}, 100);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 18, 1e-3);  // (4 + 5) * 2
}

// World units mean the same whatever the metre scale inside the service.
TEST(PhysicsScale, ContactsAndRaysDoNotDependOnPixelsPerMetre) {
    engine::PhysicsLayers::loadText(kTestLayers, "test layers");
    for (float ppm : {1.0f, 10.0f, 32.0f, 100.0f}) {
        SCOPED_TRACE(ppm);
        engine::testing::Harness local{0.02f};
        engine::Physics::of(local.world()).setPixelsPerMetre(ppm);
        EXPECT_EQ(engine::Physics::of(local.world()).pixelsPerMetre(), ppm);
        std::vector<std::string> lines;
        engine::Object* shot = local.object("Shot");
        shot->addComponent<ContactLog>(&lines);
        auto* s = shot->addComponent<engine::BoxCollider>();
        s->size = {2, 2};
        s->isTrigger = true;
        engine::Object* target = local.object("Target");
        target->transform().setPosition({10, 0});
        target->addComponent<engine::CircleCollider>()->radius = 6;
        for (float x = -2; x <= 14; x += 2) {
            shot->transform().setPosition({x, 0});
            local.frames(1);
        }
        // The shot's right edge passes 4 at x = 3 and its left edge passes 16 at x = 17.
        std::string got;
        for (auto& l : lines) got += l.substr(5, 5) + " ";
        EXPECT_EQ(got, "enter stay  stay  stay  stay  stay  ");
        const auto hits = engine::Physics::of(local.world()).raycastAll({0, 0.5f}, {1, 0}, 50);
        ASSERT_EQ(hits.size(), 2u);  // the shot at x = 14 too
        EXPECT_NEAR(hits[0].point.x, 10 - std::sqrt(35.75f), 2e-3);
        engine::Physics::of(local.world()).setPixelsPerMetre(ppm * 2);  // refused: bodies exist
        EXPECT_EQ(engine::Physics::of(local.world()).pixelsPerMetre(), ppm);
    }
    engine::PhysicsLayers::reset();
}

}  // namespace physics_test
