// Physics layers: the data file, the collision matrix and layer masks.
#include <filesystem>

#include "PhysicsFixture.h"
#include "engine/core/Assets.h"

namespace physics_test {

using engine::LayerMask;
using engine::PhysicsLayers;

// Indices follow the order of the names in the fixture's layer text: Default 0, A 1, B 2, C 3. A
// lookup that finds nothing gives -1 for a name and an empty string for an index.
TEST_F(PhysicsTest, LayerNamesIndicesAndMasks) {
    EXPECT_EQ(PhysicsLayers::count(), 4);
    EXPECT_EQ(PhysicsLayers::nameToLayer("B"), 2);
    EXPECT_EQ(PhysicsLayers::nameToLayer("Nope"), -1);
    EXPECT_EQ(PhysicsLayers::layerToName(3), "C");
    EXPECT_EQ(PhysicsLayers::layerToName(9), "");
    // A is bit 1 and C is bit 3: 2 + 8 = 0b1010.
    EXPECT_EQ(LayerMask::of({"A", "C"}).bits, 0b1010u);
    EXPECT_EQ(LayerMask::of({"A", "Nope"}).bits, 0b0010u);  // the unknown name is logged and left out
    EXPECT_TRUE(LayerMask::everything().contains(31));
    EXPECT_FALSE(LayerMask::none().contains(0));
    // An index past the range of the mask leaves it without that layer, even when asked for the
    // same index.
    EXPECT_FALSE(LayerMask::layer(40).contains(40));
}

// Checks each pair twice: by asking the matrix, and by letting two overlapping boxes run for a
// frame. The layer text lists only B under A, so the row B with A shows that one entry counts both
// ways.
TEST_F(PhysicsTest, MatrixIsSymmetricAndDecidesWhichPairsMeet) {
    struct Case {
        const char* a;
        const char* b;
        bool meet;
    } cases[] = {
        {"A", "B", true}, {"B", "A", true}, {"A", "A", false}, {"B", "B", false},
        {"C", "A", false}, {"C", "C", false}, {"Default", "C", true}, {"Default", "Default", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " with " + c.b);
        EXPECT_EQ(PhysicsLayers::collides(PhysicsLayers::nameToLayer(c.a), PhysicsLayers::nameToLayer(c.b)), c.meet);
        std::vector<std::string> lines;  // outlives the world
        engine::testing::Harness local{0.02f};
        // Neither object is moved, so the boxes overlap from the first step and the layers alone
        // decide the outcome.
        for (auto [name, layer] : {std::pair{"T", c.a}, std::pair{"O", c.b}}) {
            engine::Object* o = local.object(name);
            o->layer = PhysicsLayers::nameToLayer(layer);
            o->addComponent<ContactLog>(&lines);
            auto* box = o->addComponent<engine::BoxCollider>();
            box->size = {6, 6};
            // Exactly one side is a trigger, since two solid boxes would log nothing even on
            // layers that meet.
            box->isTrigger = std::string(name) == "T";
        }
        local.frames(1);
        // One enter for each side of a pair that meets.
        EXPECT_EQ(lines.size(), c.meet ? 2u : 0u);
    }
}

// Nothing moves in this test: the boxes overlap throughout, so every enter and exit comes from a
// changed matrix entry or layer. A pair that was filtered out and is let in again starts with
// enter, not stay.
TEST_F(PhysicsTest, MatrixAndLayerChangesAtRunTimeEndAndStartContacts) {
    const int a = PhysicsLayers::nameToLayer("A"), b = PhysicsLayers::nameToLayer("B"),
              c = PhysicsLayers::nameToLayer("C");
    box("Shot", {0, 0}, {4, 4}, true, a);
    auto* target = box("Target", {0, 0}, {10, 10}, false, b);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");

    PhysicsLayers::setCollides(a, b, false);
    step();
    EXPECT_EQ(take(), "Shot exit Target; Target exit Shot");
    PhysicsLayers::setCollides(a, b, true);
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");

    // A and C share no entry in the matrix, so the pair ends although the boxes still overlap.
    target->object().layer = c;
    step();
    EXPECT_EQ(take(), "Shot exit Target; Target exit Shot");
    target->object().layer = 77;  // no such layer: logged, collides as Default, which meets A
    step();
    EXPECT_EQ(take(), "Shot enter Target; Target enter Shot");
    target->object().layer = b;  // still a layer that meets A: the pair goes on
    step();
    EXPECT_EQ(take(), "Shot stay Target; Target stay Shot");
}

TEST(PhysicsLayerFile, WrongFilesFailLoudlyWithFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "layers.json: (document): not valid JSON"},
        {R"({"layers": ["A"], "x": 1E400})", "layers.json: (document): not valid JSON"},
        {R"([1, 2])", "layers.json: (document): expected an object"},
        {R"({"collisions": {}})", "layers.json: layers: expected a non-empty array"},
        {R"({"layers": ["A", 3]})", "layers.json: layers[1]: expected a layer name"},
        {R"({"layers": ["A", "A"]})", "layers.json: layers[1]: layer \"A\" is named twice"},
        {R"({"layers": ["A"], "collisions": {"B": []}})", "layers.json: collisions.B: unknown layer \"B\""},
        {R"({"layers": ["A"], "collisions": {"A": "A"}})", "layers.json: collisions.A: expected an array"},
        {R"({"layers": ["A"], "collisions": {"A": ["A", "Z"]}})", "layers.json: collisions.A[1]: unknown layer \"Z\""},
        {R"({"layers": ["A"], "colisions": {}})", "layers.json: colisions: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string logged;
        // The address of logged is the key under which the handler is added and later removed. It
        // must be removed before logged goes out of scope at the end of this pass, as the handler
        // writes to it.
        engine::Log::messageReceived().add(&logged, [&logged](const std::string& t, engine::LogLevel) { logged = t; });
        try {
            PhysicsLayers::loadText(c.text, "layers.json");
            ADD_FAILURE() << "no error";
        } catch (const engine::PhysicsLayerError& e) {
            // rfind with position 0 only tests the start of the text, so details may follow the
            // expected message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            // The error is both logged and thrown, with the same text.
            EXPECT_EQ(logged, e.what());
        }
        engine::Log::messageReceived().remove(&logged);
    }
    // A wrong file leaves the layers that were loaded before.
    PhysicsLayers::loadText(R"({"layers": ["X", "Y"], "collisions": {"X": ["Y"]}})", "good");
    EXPECT_THROW(PhysicsLayers::loadText("{", "bad"), engine::PhysicsLayerError);
    // Y still has index 1 from the good text, so the failed load replaced nothing.
    EXPECT_EQ(PhysicsLayers::nameToLayer("Y"), 1);
    // These tests use no fixture, so they must drop their layers themselves or later tests would
    // see them.
    PhysicsLayers::reset();
}

// The game's own layer file: shots meet their targets and pickups meet only the player.
TEST(PhysicsLayerFile, GameLayersLoadFromTheAssets) {
    // Drops whatever layers are loaded; the lookups below then get the game's layers without an
    // explicit load.
    PhysicsLayers::reset();
    ASSERT_TRUE(std::filesystem::exists(engine::Assets::path("physics_layers.json")));
    // A name missing from the file gives -1. Checking both indices keeps a renamed layer from
    // passing as a pair that does not meet.
    auto meets = [](const char* a, const char* b) {
        const int la = PhysicsLayers::nameToLayer(a), lb = PhysicsLayers::nameToLayer(b);
        EXPECT_GE(la, 0) << a;
        EXPECT_GE(lb, 0) << b;
        return PhysicsLayers::collides(la, lb);
    };
    EXPECT_TRUE(meets("PlayerShot", "Enemy"));
    EXPECT_TRUE(meets("EnemyShot", "Player"));
    EXPECT_TRUE(meets("EnemyShot", "Drone"));
    EXPECT_TRUE(meets("Pickup", "Player"));
    // Every layer named in this test except Player, with Pickup itself among them.
    for (const char* other : {"Default", "Enemy", "PlayerShot", "EnemyShot", "Pickup", "Drone"})
        EXPECT_FALSE(meets("Pickup", other)) << other;
    EXPECT_FALSE(meets("PlayerShot", "Player"));
    EXPECT_FALSE(meets("PlayerShot", "PlayerShot"));
    EXPECT_FALSE(meets("EnemyShot", "Enemy"));
    PhysicsLayers::reset();
}

}  // namespace physics_test
