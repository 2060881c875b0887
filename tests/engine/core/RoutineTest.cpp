/*
 * Checks when routines resume, and what ends them. A routine runs up to its first unfinished wait
 * inside startRoutine and goes on later as the Harness steps frames, so the tests compare counters
 * or logs before and after a known number of frames. The small coroutines at the top each use one
 * kind of wait and then record that they got past it. Other tests end routines through a handle,
 * their owner, its deactivation or a call from inside a routine.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

struct Host : Component {};

// The coroutine keeps a reference to the counter, not a copy, so the caller's variable must still
// exist whenever the routine resumes.
Routine waitGame(float s, int& done) {
    co_await WaitForSeconds{s};
    ++done;
}
Routine waitReal(float s, int& done) {
    co_await WaitForSecondsRealtime{s};
    ++done;
}
Routine waitFrame(int& done) {
    co_await NextFrame{};
    ++done;
}
Routine waitStep(int& done, std::vector<std::string>* log = nullptr) {
    co_await WaitForPhysicsStep{};
    if (log) log->push_back("after-step");
    ++done;
}
// The flag is read anew through the reference at each check, so a test can change its own variable
// while the routine waits.
Routine waitUntil(const bool& flag, int& done) {
    co_await WaitUntil{[&] { return flag; }};
    ++done;
}
Routine child(std::vector<int>& log) {
    log.push_back(2);
    co_await NextFrame{};
    log.push_back(3);
}
// Awaiting the child puts its entries 2 and 3 between 1 and 4, which shows that the parent stays
// suspended until the child has returned.
Routine parent(std::vector<int>& log) {
    log.push_back(1);
    co_await child(log);
    log.push_back(4);
}

}  // namespace

TEST(Routines, FirstStepRunsInsideStart) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<int> log;
    host->startRoutine(parent(log));
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    h.frames(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4})) << "the outer routine goes on as soon as the inner one ends";
    EXPECT_EQ(host->runningRoutines(), 0u);
}

TEST(Routines, WaitsOfEachKindAtNormalTimeAndAtTimeScaleZero) {
    struct Case {
        const char* name;
        float scale;
        int framesToEnd;  // -1: never within 100 frames
    };
    // 0.1 s at 1/50 s frames: 5 frames. Game waits and physics steps stop at scale 0.
    const Case cases[] = {{"game", 1, 5}, {"game", 0, -1}, {"real", 1, 5}, {"real", 0, 5},
                          {"frame", 1, 1}, {"frame", 0, 1}, {"step", 1, 1}, {"step", 0, -1}};
    for (const Case& c : cases) {
        Harness h(0.02f);
        auto* host = h.object("h")->addComponent<Host>();
        h.frames(1);
        // The scale is set before the routine starts, so its whole wait runs under it. With frames
        // as long as one 0.02 s physics step, the step wait ends after a single frame at scale 1.
        Time::setTimeScale(c.scale);
        int done = 0;
        const std::string kind = c.name;
        if (kind == "game") host->startRoutine(waitGame(0.1f, done));
        if (kind == "real") host->startRoutine(waitReal(0.1f, done));
        if (kind == "frame") host->startRoutine(waitFrame(done));
        if (kind == "step") host->startRoutine(waitStep(done));
        int frames = 0;
        while (done == 0 && frames < 100) {
            h.frames(1);
            ++frames;
        }
        // A counter still at 0 after 100 frames stands for a wait that does not end, written as -1
        // in the table.
        const int got = done ? frames : -1;
        EXPECT_EQ(got, c.framesToEnd) << kind << " at time scale " << c.scale;
    }
}

TEST(Routines, PhysicsStepWaitEndsRightAfterTheStep) {
    Harness h(0.02f);
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<std::string> log;
    h.world().physicsStep().add(&log, [&](float) { log.emplace_back("step"); });
    struct Ticker : Component {
        std::vector<std::string>* log;
        void update() override { log->push_back("update"); }
    };
    // The pointer has no initial value, so it must be set before the first frame calls update.
    h.object("t")->addComponent<Ticker>()->log = &log;
    int done = 0;
    host->startRoutine(waitStep(done, &log));
    h.frames(1);
    // The waiting routine resumes between the physics step and the ordinary updates of the same
    // frame, so it sees the results of the step before any update does.
    EXPECT_EQ(log, (std::vector<std::string>{"step", "after-step", "update"}));
}

TEST(Routines, ConditionsAreCheckedAtOnceAndThenEachFrame) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    bool flag = true;
    int done = 0;
    host->startRoutine(waitUntil(flag, done));
    EXPECT_EQ(done, 1) << "a condition that already holds does not wait";
    flag = false;
    host->startRoutine(waitUntil(flag, done));
    h.frames(3);
    EXPECT_EQ(done, 1);
    flag = true;
    h.frames(1);
    EXPECT_EQ(done, 2);
}

TEST(Routines, EndWithTheComponentAndWithDeactivation) {
    Harness h;
    Object* o = h.object("h");
    auto* host = o->addComponent<Host>();
    int done = 0;
    host->startRoutine(waitGame(0.05f, done));
    o->setActive(false);
    // The routine is gone as soon as the object is deactivated, without a frame in between.
    // Activating the object again does not bring it back, so a new one is started.
    EXPECT_EQ(host->runningRoutines(), 0u);
    o->setActive(true);
    host->startRoutine(waitGame(0.05f, done));
    host->setEnabled(false);  // disabling a component keeps its routines
    EXPECT_EQ(host->runningRoutines(), 1u);
    h.world().destroy(o);
    h.frames(10);
    EXPECT_EQ(done, 0);
    // This counts the routines of the whole world, so it would also show one that outlived its
    // removed owner.
    EXPECT_EQ(h.world().routines().count(), 0u);
}

TEST(Routines, StopAllFromInsideARoutineIsSafe) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    int after = 0, other = 0;
    auto stopper = [](Host* self, int& after) -> Routine {
        co_await NextFrame{};
        // The routine stops itself while its own code is on the stack, so its frame cannot be
        // freed at this point. It runs on to the next co_await, which is why the counter reaches 1
        // but not 2.
        self->stopAllRoutines();
        ++after;  // the current step still finishes
        co_await NextFrame{};
        ++after;  // never reached
    };
    host->startRoutine(stopper(host, after));
    host->startRoutine(waitGame(1.0f, other));
    h.frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(host->runningRoutines(), 0u);
}

TEST(Routines, StopOneByHandle) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = host->startRoutine(waitFrame(a));
    host->startRoutine(waitFrame(b));
    host->stopRoutine(ha);
    h.frames(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Routines, InvokeRepeatingFirstAfterDelayThenEveryPeriod) {
    Harness h(0.1f);
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<double> at;
    // The calls fall at 0.2, 0.5 and 0.8 s. The next would be at 1.1 s, past the ten frames of 0.1
    // s that run below.
    host->invokeRepeating([&] { at.push_back(Time::time()); }, 0.2f, 0.3f);
    h.frames(10);  // t = 1.0
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.2, 1e-6);
    EXPECT_NEAR(at[1], 0.5, 1e-6);
    EXPECT_NEAR(at[2], 0.8, 1e-6);
}

TEST(Routines, ManyRoutinesWaitingResumeTogether) {
    Harness h(0.02f);
    auto* host = h.object("h")->addComponent<Host>();
    int done = 0;
    for (int i = 0; i < 1000; ++i) host->startRoutine(waitGame(0.04f, done));
    // The wait of 0.04 s takes two frames of 0.02 s, so nothing may finish in the first frame and
    // the whole thousand must finish in the second.
    h.frames(1);
    EXPECT_EQ(done, 0);
    h.frames(1);
    EXPECT_EQ(done, 1000);
}

TEST(Routines, ConditionWaitsMadeInsideTheAwaitRunOnceAndEndCleanly) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    // The waits are built as temporaries inside co_await, as game code writes them.
    bool open = false;
    int steps = 0;
    auto gate = [](const bool* open, int* steps) -> Routine {
        // The condition captures a plain pointer by value. The bool it points to lives in the test
        // and is changed there between frames.
        co_await WaitUntil{[open] { return *open; }};
        ++*steps;
        co_await WaitWhile{[open] { return *open; }};
        ++*steps;
    };
    host->startRoutine(gate(&open, &steps));
    h.frames(2);
    EXPECT_EQ(steps, 0);
    open = true;
    h.frames(1);
    // Opening the gate ends the first wait but makes the second one hold, so the routine moves on
    // by one step instead of two.
    EXPECT_EQ(steps, 1);
    open = false;
    h.frames(1);
    EXPECT_EQ(steps, 2);
    // A std::function owns what it captured, and this check at compile time keeps such types out
    // of the condition waits.
    static_assert(!kSafeWaitCondition<std::function<bool()>>, "owning captures are refused");
}
