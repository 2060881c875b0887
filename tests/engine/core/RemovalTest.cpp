/*
 * Checks when objects and components disappear, how templates are spawned and how scenes replace
 * one another. Each test builds a small world in a Harness, asks for a change and then runs whole
 * frames, because a scheduled removal or scene load takes effect at the end of a frame. Ref
 * handles show whether a target still exists, while a shared Journal shows which hooks ran and in
 * what order.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;
using Lines = std::vector<std::string>;

namespace {
// Holds handles from a third object that stays alive, and notes in its own update whether the
// target could still be reached at that point of the frame.
struct Holder : Component {
    Ref<Object> target;
    Ref<Recorder> comp;
    bool sawTargetInUpdate = false;
    void update() override { sawTargetInUpdate = static_cast<bool>(target); }
};
}  // namespace

TEST(Removal, ScheduledRemovalTakesEffectAtTheEndOfTheFrame) {
    // The journal is declared before the harness, so it is destroyed after it and is still there
    // if teardown calls a recorder's hook.
    Journal j;
    Harness h;
    Object* victim = h.object("victim");
    Object* kid = h.object("kid", victim);
    victim->addComponent<Recorder>(j, "v");
    kid->addComponent<Recorder>(j, "k");
    auto* holder = h.object("holder")->addComponent<Holder>();
    holder->target = victim;
    holder->comp = kid->getComponent<Recorder>();
    h.frames(1);
    j.clear();
    h.world().destroy(victim);
    h.frames(1);
    EXPECT_TRUE(holder->sawTargetInUpdate) << "still there during the frame";
    EXPECT_FALSE(holder->target) << "absent after the frame";
    EXPECT_FALSE(holder->comp) << "handles to components below go too";
    // The prefix "v:d" matches both the disable and the destroy entry and skips updates, so one
    // comparison proves that each came once and in this order.
    EXPECT_EQ(j.only("v:d"), (Lines{"v:disable", "v:destroy"}));
    EXPECT_EQ(j.only("k:d"), (Lines{"k:disable", "k:destroy"}));
    EXPECT_EQ(h.world().objectCount(), 1u);
}

TEST(Removal, DelayedRemovalCountsGameTime) {
    Harness h(0.1f);
    Ref<Object> o = h.object("o");
    h.world().destroy(o.get(), 0.35f);
    // Three frames of 0.1 s make 0.3 s, short of the 0.35 s asked for. The five frames at scale 0
    // add nothing, and the next normal frame brings the total to 0.4 s.
    h.frames(3);
    EXPECT_TRUE(o);
    Time::setTimeScale(0);
    h.frames(5);
    EXPECT_TRUE(o) << "stands still while the time scale is 0";
    Time::setTimeScale(1);
    h.frames(1);
    EXPECT_FALSE(o);
}

TEST(Removal, ComponentRemovalLeavesTheObject) {
    Journal j;
    Harness h;
    Object* o = h.object("o");
    Ref<Recorder> r = o->addComponent<Recorder>(j, "r");
    h.world().destroy(r.get());
    EXPECT_TRUE(r);
    h.frames(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(j.lines.back(), "r:destroy");
}

TEST(Removal, ImmediateRemovalInsideACreationHook) {
    Harness h;
    struct SelfRemover : Component {
        void onCreate() override { world().destroyImmediate(&object()); }
    };
    // A handle is needed here, because the object is already gone when addComponent returns and a
    // raw pointer would dangle.
    Ref<Object> o = h.object("o");
    o->addComponent<SelfRemover>();
    EXPECT_FALSE(o);
    h.frames(1);
    EXPECT_EQ(h.world().objectCount(), 0u);
}

TEST(Removal, RemovingTwiceAndRemovingParentAndChildTogetherIsHarmless) {
    Journal j;
    Harness h;
    Object* p = h.object("p");
    Object* c = h.object("c", p);
    c->addComponent<Recorder>(j, "c");
    h.world().destroy(c);
    h.world().destroy(p);
    // The child is now due through its own request and through its parent, and the parent is
    // requested twice. The journal must still show a single destroy hook for the child.
    h.world().destroy(p);
    h.frames(1);
    EXPECT_EQ(j.only("c:destroy").size(), 1u);
    EXPECT_EQ(h.world().objectCount(), 0u);
}

TEST(Singletons, SecondInstanceRemovesItselfAndDestroyedOneIsAbsent) {
    struct Manager : Component {
        // The static local gives the instances one common slot, created on first use. It outlives
        // the harness, so the test ends by checking that it no longer holds anything.
        static SingletonSlot<Manager>& slot() {
            static SingletonSlot<Manager> s;
            return s;
        }
        void onCreate() override { slot().claim(this); }
    };
    Harness h;
    Object* first = h.object("first");
    auto* m = first->addComponent<Manager>();
    Ref<Object> second = h.object("second");
    second->addComponent<Manager>();
    EXPECT_FALSE(second) << "removed at once";
    EXPECT_EQ(Manager::slot().get(), m);
    // Nothing releases the slot by hand: removing the object that holds the claimant is enough to
    // make it read as empty.
    h.world().destroy(first);
    h.frames(1);
    EXPECT_FALSE(Manager::slot());
}

TEST(Templates, SpawnPlacesTheTreeAndRunsCreationHooksAtOnce) {
    Journal j;
    Harness h;
    // The builder returns the root of the tree it made. Objects made with createObjectForBuilding
    // keep their hooks back until the spawn has the finished tree.
    CodeTemplate tmpl("ship", [&](World& w, Object* parent) {
        Object* root = w.createObjectForBuilding("ship", parent);
        root->addComponent<Recorder>(j, "root");
        Object* gun = w.createObjectForBuilding("gun", root);
        gun->transform().setLocalPosition({0, 4, 0});
        gun->addComponent<Recorder>(j, "gun");
        EXPECT_TRUE(j.lines.empty()) << "no hooks while the tree is built";
        return root;
    });
    Object* base = h.object("base");
    base->transform().setPosition({100, 0, 0});
    Object* ship = h.world().spawn(tmpl, {110, 20, 0}, 90, base);
    // The parent comes before the child, and each object gets both create and enable before the
    // next one starts.
    EXPECT_EQ(j.lines, (Lines{"root:create", "root:enable", "gun:create", "gun:enable"}));
    EXPECT_EQ(ship->transform().parent(), &base->transform());
    EXPECT_EQ(ship->transform().position(), (Vec3{110, 20, 0}));
    // The spawn position is in world space: with the base at x = 100, world x 110 becomes local x
    // 10.
    EXPECT_EQ(ship->transform().localPosition(), (Vec3{10, 20, 0}));
    // A turn of 90 degrees takes the offset (0, 4) to (-4, 0), and added to the ship at (110, 20)
    // that gives (106, 20).
    const Vec3 gun = ship->transform().find("gun")->position();
    EXPECT_NEAR(gun.x, 106, 1e-4);  // (0, 4) turned by 90 degrees
    EXPECT_NEAR(gun.y, 20, 1e-4);
}

TEST(Scenes, LoadingRemovesSceneObjectsKeepsSurvivorsAndNotifies) {
    Harness h;
    SceneManager& sm = h.world().scenes();
    sm.registerScene("One", [](World& w) { w.createObject("one-thing"); });
    sm.registerScene("Two", [](World& w) { w.createObject("two-thing"); });
    std::vector<std::string> loaded;
    sm.sceneLoaded().add(&loaded, [&](const Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
    ASSERT_TRUE(sm.loadSceneNow("One"));
    Object* keeper = h.object("keeper");
    h.world().dontDestroyOnLoad(keeper);
    Ref<Object> thing = h.world().find("one-thing");
    ASSERT_TRUE(thing);
    sm.loadScene("Two");
    EXPECT_TRUE(thing) << "a load happens at the end of the frame";
    h.frames(1);
    EXPECT_FALSE(thing);
    EXPECT_NE(h.world().find("keeper"), nullptr);
    EXPECT_NE(h.world().find("two-thing"), nullptr);
    EXPECT_EQ(loaded, (Lines{"One", "Two"}));
    EXPECT_EQ(sm.activeScene().name, "Two");
    // The index follows the order of registration, counted from 0: "One" has 0 and "Two" has 1.
    EXPECT_EQ(sm.activeScene().buildIndex, 1);
}

TEST(Scenes, AnUnknownSceneFailsAndTheCurrentOneStays) {
    Harness h;
    SceneManager& sm = h.world().scenes();
    sm.registerScene("One", [](World& w) { w.createObject("one-thing"); });
    ASSERT_TRUE(sm.loadSceneNow("One"));
    // The name must be found wanting before anything of the current scene is removed, or the two
    // checks below would fail.
    EXPECT_FALSE(sm.loadSceneNow("Nowhere"));
    EXPECT_EQ(sm.activeScene().name, "One");
    EXPECT_NE(h.world().find("one-thing"), nullptr);
}
