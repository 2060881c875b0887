/*
 * Checks that the state reached through static calls (Time, Random, Log and singleton slots)
 * belongs to the right world or thread. The first test interleaves two worlds on one thread, and
 * Clock samples the static calls inside each tick to show which world they answer for. The second
 * runs one world on each of two threads, and latches hold the threads at the points where state
 * could mix. Each thread fills its own Seen, which the main thread reads after joining.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

// Two worlds side by side: on one thread, stepped in turn, and on two threads at once.
namespace {
struct Unique : Component {
    static constexpr SingletonSlot<Unique> slot{};
    void onCreate() override { slot.claim(this); }
    void onDestroy() override { slot.release(this); }
};

struct Clock : Component {
    std::vector<double> seen;  // Time::time() in each frame tick
    Unique* unique = nullptr;  // the slot's instance seen in the last tick
    bool waited = false;
    void update() override {
        seen.push_back(Time::time());
        // get() without a world has to resolve to the world being stepped, unlike the calls in the
        // test that pass one.
        unique = Unique::slot.get();
    }
    Routine wait(float seconds) {
        co_await WaitForSeconds{seconds};
        waited = true;
    }
};
}  // namespace

TEST(Worlds, SteppedInTurnEachKeepsItsClockItsSingletonAndItsWaits) {
    Harness a(0.02f), b(0.05f);
    Unique* ua = a.object("Unique")->addComponent<Unique>();
    Unique* ub = b.object("Unique")->addComponent<Unique>();
    EXPECT_EQ(Unique::slot.get(a.world()), ua);
    EXPECT_EQ(Unique::slot.get(b.world()), ub) << "the other world's instance does not take this world's slot";
    a.object("Second")->addComponent<Unique>();
    EXPECT_EQ(a.world().find("Second"), nullptr) << "a second instance in the same world still goes";
    EXPECT_EQ(Unique::slot.get(a.world()), ua);

    Clock* ca = a.object("Clock")->addComponent<Clock>();
    Clock* cb = b.object("Clock")->addComponent<Clock>();
    b.frames(100);  // b's clock is 5 s ahead, and b is the world that ran last
    // Started while b was the last world to run, so a wait measured on the wrong clock would begin
    // near 5 s.
    ca->startRoutine(ca->wait(0.1f));
    for (int i = 0; i < 10; ++i) {
        a.frames(1);
        b.frames(1);
        // Five frames of 0.02 s make 0.1 s, so the wait ends in a's fifth frame, where i is 4.
        EXPECT_EQ(ca->waited, i >= 4) << "a's wait of 0.1 s runs on a's clock, frame " << i;
    }
    ASSERT_EQ(ca->seen.size(), 10u);
    EXPECT_NEAR(ca->seen.front(), 0.02, 1e-6);
    EXPECT_NEAR(ca->seen.back(), 0.2, 1e-6);
    // 100 frames ahead plus 10 in turn, and 110 * 0.05 s gives the 5.5 s below.
    ASSERT_EQ(cb->seen.size(), 110u);
    EXPECT_NEAR(cb->seen.back(), 5.5, 1e-5);
    EXPECT_EQ(ca->unique, ua);
    EXPECT_EQ(cb->unique, ub);
}

TEST(Worlds, EachThreadHasItsOwnCurrentWorldDrawsAndLogListeners) {
    struct Seen {
        bool ownWorld = false;
        double time = -1;
        std::vector<float> draws;
        std::vector<std::string> heard;
    };
    const auto drawsOf = [](std::uint64_t seed) {
        Random::seed(seed);
        std::vector<float> out(4);
        for (float& v : out) v = Random::value();
        return out;
    };
    // Drawn on the main thread before the others start, as the reference for what each seed yields
    // undisturbed.
    const std::vector<float> expected1 = drawsOf(11), expected2 = drawsOf(22);
    Log::setConsoleOutput(false);
    // Each latch counts both threads, so run() must reach both waits on each thread or the other
    // one blocks for good.
    std::latch made(2), logged(2);
    const auto run = [&](float frameTime, std::uint64_t seed, const std::string& line, Seen& out) {
        Log::setConsoleOutput(false);
        Harness h(frameTime);
        Log::messageReceived().add(&out, [&out](const std::string& text, LogLevel) { out.heard.push_back(text); });
        made.arrive_and_wait();  // both worlds exist before either looks
        out.ownWorld = World::current() == &h.world();
        Random::seed(seed);
        h.frames(10);
        out.time = Time::time();
        out.draws.resize(4);
        for (float& v : out.draws) v = Random::value();
        Log::info(line);
        // The listener stays registered until both lines are out. Removed earlier, it could miss a
        // line leaking over from the other thread, and the check would pass by luck of timing.
        logged.arrive_and_wait();  // the other thread's line is written too
        Log::messageReceived().remove(&out);
    };
    Seen s1, s2;
    // std::thread copies its arguments, so std::ref is needed for run() to fill s1 itself.
    std::thread t1(run, 0.02f, 11, "one", std::ref(s1));
    std::thread t2(run, 0.05f, 22, "two", std::ref(s2));
    t1.join();
    t2.join();
    Log::setConsoleOutput(true);
    EXPECT_TRUE(s1.ownWorld);
    EXPECT_TRUE(s2.ownWorld);
    EXPECT_NEAR(s1.time, 0.2, 1e-6);
    EXPECT_NEAR(s2.time, 0.5, 1e-6);
    EXPECT_EQ(s1.draws, expected1) << "a thread's seeded draws are its own";
    EXPECT_EQ(s2.draws, expected2);
    EXPECT_EQ(s1.heard, std::vector<std::string>{"one"});
    EXPECT_EQ(s2.heard, std::vector<std::string>{"two"});
}
