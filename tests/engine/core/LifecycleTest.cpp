/*
 * Drives small worlds through a Harness and compares the hook calls with exact expected lists.
 * Recorder components and local test components write into a shared Journal as the hooks run, so
 * the order of its lines is the order of the calls. Most of the tests clear the journal after
 * setting up, which leaves just the calls under test. Adding a component and switching it on or
 * off log at once, while start and the ticks need h.frames() to run.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Routine.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;
using Lines = std::vector<std::string>;

TEST(Lifecycle, FrameOrderFollowsTheEngineLoop) {
    Journal j;
    struct BeforeDraw : Component {
        Journal* j = nullptr;
        void beforeDraw() override { j->add("before-draw"); }
    };
    Harness h(0.02f);  // one physics step per frame
    Object* o = h.object("a");
    o->addComponent<Recorder>(j, "a");
    h.world().physicsStep().add(&j, [&](float) { j.add("physics-step"); });
    h.world().render().add(&j, [&] { j.add("render"); });
    EXPECT_EQ(j.lines, (Lines{"a:create", "a:enable"}));  // at once, when added
    // Object "b" has no Recorder, so it adds just the one "before-draw" line. The journal pointer
    // must be set before the first frame, because beforeDraw() dereferences it.
    h.object("b")->addComponent<BeforeDraw>()->j = &j;
    j.clear();
    h.frames(1);
    EXPECT_EQ(j.lines,
              (Lines{"a:start", "a:fixed", "physics-step", "a:update", "a:late", "before-draw", "render", "a:gui"}));
}

TEST(Lifecycle, DisablingStopsTicksAndReEnablingCallsEnable) {
    Journal j;
    Harness h;
    Object* o = h.object("a");
    auto* r = o->addComponent<Recorder>(j, "a");
    h.frames(1);
    j.clear();
    r->setEnabled(false);
    h.frames(2);
    EXPECT_EQ(j.lines, (Lines{"a:disable"}));
    j.clear();
    r->setEnabled(true);
    h.frames(1);
    EXPECT_EQ(j.lines.front(), "a:enable");
    EXPECT_EQ(j.only("a:update").size(), 1u);
    EXPECT_TRUE(j.only("a:start").empty()) << "start runs once";
}

TEST(Lifecycle, DeactivatingAnObjectDisablesItsSubtreeOnly) {
    Journal j;
    Harness h;
    Object* parent = h.object("p");
    Object* child = h.object("c", parent);
    parent->addComponent<Recorder>(j, "p");
    child->addComponent<Recorder>(j, "c");
    h.frames(1);
    j.clear();
    child->setActive(false);
    EXPECT_TRUE(parent->activeInHierarchy());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j.lines, (Lines{"c:disable"}));
    j.clear();
    parent->setActive(false);
    child->setActive(true);  // still inactive in the hierarchy: its parent is off
    EXPECT_FALSE(child->activeInHierarchy());
    // The child was already disabled through its own flag, so switching the parent off logs no
    // second "c:disable".
    EXPECT_EQ(j.lines, (Lines{"p:disable"}));
    j.clear();
    parent->setActive(true);
    // Switching the parent on also enables the child, whose own flag was set to active while the
    // parent was off. The parent's hook comes first.
    EXPECT_EQ(j.lines, (Lines{"p:enable", "c:enable"}));
}

TEST(Lifecycle, ComponentsOfAnInactiveObjectAreCreatedWhenFirstActivated) {
    Journal j;
    Harness h;
    Object* o = h.object("a");
    o->setActive(false);
    o->addComponent<Recorder>(j, "a");
    h.frames(2);
    EXPECT_TRUE(j.lines.empty());
    o->setActive(true);
    h.frames(1);
    ASSERT_GE(j.lines.size(), 3u);
    // Only the first three lines are compared, because the tick hooks of the same frame follow
    // them.
    EXPECT_EQ((Lines{j.lines[0], j.lines[1], j.lines[2]}), (Lines{"a:create", "a:enable", "a:start"}));
}

TEST(Lifecycle, ComponentAddedDuringAFrameTicksFromTheNextFrame) {
    Journal j;
    Harness h;
    struct Spawner : Component {
        Journal* j;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            // The object is created in the middle of the update phase, the case where a new
            // component could still catch this frame's later ticks.
            object().world().createObject("late")->addComponent<Recorder>(*j, "late");
        }
    };
    auto* s = h.object("s")->addComponent<Spawner>();
    s->j = &j;
    h.frames(1);
    EXPECT_EQ(j.lines, (Lines{"late:create", "late:enable"})) << "no ticks before its start hook";
    j.clear();
    h.frames(1);
    EXPECT_EQ(j.lines.front(), "late:start");
    EXPECT_EQ(j.only("late:update").size(), 1u);
}

TEST(Lifecycle, QuitAndPauseHooksReachLiveComponents) {
    Journal j;
    Harness h;
    h.object("a")->addComponent<Recorder>(j, "a");
    Object* off = h.object("b");
    off->addComponent<Recorder>(j, "b");
    // "b" has its component created and is then switched off, so its absence from the list below
    // shows that pause and quit pass over inactive objects.
    off->setActive(false);
    h.frames(1);
    j.clear();
    h.world().applicationPause(true);
    h.world().applicationQuit();
    EXPECT_EQ(j.lines, (Lines{"a:pause", "a:quit"}));
}

TEST(Lifecycle, HookMaskSkipsTicksAComponentDoesNotOverride) {
    struct OnlyLate : Component {
        void lateUpdate() override {}
    };
    struct OnlyBeforeDraw : Component {
        void beforeDraw() override {}
    };
    EXPECT_EQ(Component::hookMaskOf<OnlyLate>(), unsigned(kHookLateUpdate));
    EXPECT_EQ(Component::hookMaskOf<OnlyBeforeDraw>(), unsigned(kHookBeforeDraw));
    // Recorder overrides every hook in kHookAll except beforeDraw. A hook added to kHookAll has to
    // be overridden in Recorder or excluded here too.
    EXPECT_EQ(Component::hookMaskOf<Recorder>(), unsigned(kHookAll & ~kHookBeforeDraw));
}
