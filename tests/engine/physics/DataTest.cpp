// The physics components as scene data declare them.
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneData.h"
#include "engine/physics/PhysicsData.h"

namespace physics_test {

// A component of the game's kind with an authored layer mask.
struct RayUser : engine::Component {
    // Empty until a template sets it, so the bits a test reads come from its JSON, and the
    // reported default is an empty list.
    engine::LayerMask layerMask = engine::LayerMask::none();
};

// Gives each test its own temporary asset folder on top of the physics scene, so that templates
// written by the test load through the engine's own asset path.
class PhysicsDataTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base loads the test layers first; the layer names in the templates' masks are looked
        // up among them.
        PhysicsTest::SetUp();
        // mkdtemp writes the final name over the XXXXXX, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/physics-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        engine::Application::setSetting("assets", root_);
        engine::Assets::clearCache();
        engine::registerDataComponents();
        engine::registerPhysicsComponents();
        engine::Registry::get().component<RayUser>("RayUser").field("layerMask", &RayUser::layerMask);
    }
    // Undoes SetUp in reverse, with the layers reset last by the base.
    void TearDown() override {
        engine::Assets::clearCache();
        engine::Application::clearSettings();
        std::filesystem::remove_all(root_);
        PhysicsTest::TearDown();
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the caller loads it.
    void writeTemplate(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(root_ + "/templates");
        std::ofstream(root_ + "/templates/" + name + ".json") << text;
    }
    std::string root_;
};

TEST_F(PhysicsDataTest, TemplateWithCollidersBodyAndMaskSpawnsWorkingPhysics) {
    writeTemplate("Shot", R"({
      "name": "Shot", "layer": 1,
      "components": [
        {"type": "Rigidbody", "fields": {"bodyType": "Kinematic", "gravityScale": 0, "fixedRotation": true}},
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 6], "offset": [0, 1]}},
        {"type": "CircleCollider", "fields": {"radius": 3}},
        {"type": "PolygonCollider", "fields": {"points": [[0, 0], [2, 0], [0, 2]]}},
        {"type": "RayUser", "fields": {"layerMask": ["B", "C"]}}
      ]})");
    auto tmpl = engine::Assets::get<const engine::ObjectTemplate>("template", "Shot");
    ASSERT_TRUE(tmpl);
    engine::Object* shot = world().spawn(*tmpl, {0, 0});
    ASSERT_TRUE(shot);
    auto* rb = shot->getComponent<engine::Rigidbody>();
    EXPECT_EQ(rb->bodyType, engine::BodyType::Kinematic);
    auto* box = shot->getComponent<engine::BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, (engine::Vec2{4, 6}));
    EXPECT_EQ(shot->getComponent<engine::PolygonCollider>()->points.size(), 3u);
    // B is layer 2 and C is layer 3: (1 << 2) | (1 << 3) = 0b1100.
    EXPECT_EQ(shot->getComponent<RayUser>()->layerMask.bits, 0b1100u);

    shot->addComponent<ContactLog>(&log);
    // The local variable box hides the fixture's helper, hence this->. Layer 2 is B, which meets
    // the shot's layer 1, A. Only the shot's BoxCollider is a trigger; its circle and polygon are
    // as solid as the target, so a single pair reports.
    this->box("Target", {0, 0}, {10, 10}, false, 2);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
}

TEST_F(PhysicsDataTest, UnknownLayerInAMaskIsAnErrorNamingTheField) {
    writeTemplate("Bad", R"({"name": "Bad", "components": [{"type": "RayUser", "fields": {"layerMask": ["A", "Enemyy"]}}]})");
    std::vector<std::string> errors;
    EXPECT_FALSE(engine::loadTemplateFile("Bad", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("layerMask"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("unknown physics layer \"Enemyy\""), std::string::npos) << errors[0];

    // A mask may also be a plain number, taken as the bits themselves: 5 = 0b101, layers 0 and 2.
    writeTemplate("Bits", R"({"name": "Bits", "components": [{"type": "RayUser", "fields": {"layerMask": 5}}]})");
    auto bits = engine::loadTemplateFile("Bits");
    ASSERT_TRUE(bits);
    EXPECT_EQ(world().spawn(*bits, {0, 0})->getComponent<RayUser>()->layerMask.bits, 5u);
}

TEST_F(PhysicsDataTest, DefaultsAreReported) {
    auto type = engine::Registry::get().find("BoxCollider");
    ASSERT_TRUE(type);
    // The comparison is on the exact text, so a changed default, field order or spacing fails
    // here.
    EXPECT_EQ(type->defaults(), R"({"isTrigger": false, "offset": [0, 0], "size": [1, 1]})");
    auto mask = engine::Registry::get().find("RayUser");
    EXPECT_EQ(mask->defaults(), R"({"layerMask": []})");
}

}  // namespace physics_test
