#pragma once
// A small physics scene: objects with colliders in a headless world that runs one
// physics step per frame, and a log of the trigger contacts every object receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"

namespace physics_test {

// Writes "<own object> enter|stay|exit <other object>" for every contact it gets
// (and a line that no test expects if a contact reaches it after its removal).
class ContactLog : public engine::Component {
public:
    explicit ContactLog(std::vector<std::string>* out) : out_(out) {}
    void onTriggerEnter(engine::Collider& other) override { add("enter", other); }
    void onTriggerStay(engine::Collider& other) override { add("stay", other); }
    void onTriggerExit(engine::Collider& other) override { add("exit", other); }
    void onDestroy() override { destroyed = true; }
    bool destroyed = false;

private:
    void add(const char* what, engine::Collider& other) {
        if (destroyed) out_->push_back(object().name + " CALLED AFTER ITS REMOVAL");
        out_->push_back(object().name + " " + what + " " + other.object().name);
    }
    std::vector<std::string>* out_;
};

// Layers of the tests: A meets B, C meets nothing, Default meets everything.
inline const char* kTestLayers = R"({
  "layers": ["Default", "A", "B", "C"],
  "collisions": {"Default": ["Default", "A", "B", "C"], "A": ["B"]}
})";

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PhysicsLayers::loadText(kTestLayers, "test layers"); }
    void TearDown() override { engine::PhysicsLayers::reset(); }

    engine::World& world() { return h.world(); }
    engine::Physics& physics() { return engine::Physics::of(h.world()); }

    engine::Object* object(const std::string& name, engine::Vec2 pos, int layer = 0) {
        engine::Object* o = h.object(name);
        o->layer = layer;
        o->transform().setPosition(pos);
        o->addComponent<ContactLog>(&log);
        return o;
    }
    engine::BoxCollider* box(const std::string& name, engine::Vec2 pos, engine::Vec2 size, bool trigger,
                             int layer = 0) {
        auto* c = object(name, pos, layer)->addComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    engine::CircleCollider* circle(const std::string& name, engine::Vec2 pos, float radius, bool trigger,
                                   int layer = 0) {
        auto* c = object(name, pos, layer)->addComponent<engine::CircleCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    static void moveTo(engine::Object* o, engine::Vec2 p) { o->transform().setPosition(p); }

    // One frame of 0.02 s: exactly one physics step.
    void step(int n = 1) { h.frames(n); }
    // The contacts logged since the last call, in order, joined by "; ".
    std::string take() {
        std::string s;
        for (const auto& l : log) s += (s.empty() ? "" : "; ") + l;
        log.clear();
        return s;
    }

    // The same, sorted: for steps in which several pairs begin (in Box2D's order).
    std::string takeSorted() {
        std::sort(log.begin(), log.end());
        return take();
    }

    std::vector<std::string> log;  // outlives the world: removals at its end still log exits
    engine::testing::Harness h{0.02f};
};

}  // namespace physics_test
