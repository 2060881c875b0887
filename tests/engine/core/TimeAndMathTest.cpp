/*
 * Checks the clock, transforms, interpolation, random numbers and the log against values worked
 * out by hand. The time tests set a fixed frame length in the Harness and compare totals after a
 * number of frames. Time scale, random seed and log file are shared static state, so each test
 * sets what it depends on and the log test closes its file and removes its listener.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {
struct StepCounter : Component {
    int steps = 0;
    // The value -1 cannot be a real step length, so it marks that no physics step has run.
    float seenDelta = -1;
    void fixedUpdate() override {
        ++steps;
        seenDelta = Time::deltaTime();
    }
};
}  // namespace

TEST(Time, PhysicsStepsFollowScaledTimeWithAnAccumulatorAndACatchUpBound) {
    struct Case {
        float frame;
        float scale;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {1.0f / 60, 1, 60, 50},   // 1 s of 60 Hz frames: 50 steps of 0.02
        {0.05f, 1, 4, 10},        // 2.5 steps a frame, remainders carried
        {0.02f, 0.5f, 10, 5},     // half speed
        {0.02f, 0, 10, 0},        // stopped
        {2.0f, 1, 1, 12},         // a 2 s hitch adds only 0.25 s of game time
    };
    // In the 0.05 s case the carried half steps make the difference: four frames give 10 steps,
    // where dropping them would give 8. In the hitch case 0.25 s holds 12.5 steps, so 12 run and
    // the half is left over.
    for (const Case& c : cases) {
        Harness h(c.frame);
        auto* s = h.object("s")->addComponent<StepCounter>();
        Time::setTimeScale(c.scale);
        h.frames(c.frames);
        EXPECT_EQ(s->steps, c.steps) << "frame " << c.frame << " scale " << c.scale;
        if (c.steps) {
            EXPECT_FLOAT_EQ(s->seenDelta, 0.02f) << "frame time inside a physics tick is the step";
        }
    }
}

TEST(Time, ScaledAndUnscaledTime) {
    Harness h(0.1f);
    h.frames(2);
    Time::setTimeScale(0);
    h.frames(3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Two frames at normal speed give 0.2 s of game time, and the three stopped frames count only
    // towards the unscaled 0.5 s and the frame count.
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 5);
}

TEST(TransformTest, WorldAndLocalValuesEulerAnglesAndUpAxis) {
    Harness h;
    Object* p = h.object("p");
    Object* c = h.object("c", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(90);
    p->transform().setLocalScale({2, 2, 1});
    c->transform().setLocalPosition({1, 0, 0});
    // The child's offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and added
    // to the parent's (10, 0), giving (10, 2).
    const Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    c->transform().setRotation(-30);
    // setRotation takes a world angle, so under a parent at 90 the local angle is -30 - 90 = -120.
    EXPECT_NEAR(c->transform().localRotation(), -120, 1e-4);
    EXPECT_NEAR(c->transform().eulerAngles().z, 330, 1e-4) << "reported in 0..360";
    EXPECT_NEAR(p->transform().up().x, -1, 1e-5);
    // Up points along +y at angle 0, so pointing it along +x needs a turn of -90, which is
    // reported as 270.
    c->transform().setUp({1, 0, 0});
    EXPECT_NEAR(c->transform().eulerAngles().z, 270, 1e-3);
    c->transform().setParent(nullptr);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-4) << "world position stays";
    EXPECT_NEAR(normalizeDegrees(-360), 0, 1e-6);
    EXPECT_NEAR(normalizeDegrees(725), 5, 1e-4);
}

TEST(MathTest, InterpolationAndDampedFollow) {
    EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{10, 20}, 0.5f), (Vec2{5, 10}));
    EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{10, 20}, 2.0f), (Vec2{10, 20})) << "clamped";
    EXPECT_EQ(lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.25f), (Color{0.25f, 0.25f, 0.25f, 0.25f}));
    // From 350 to 10 the short way is +20, so half of it gives 360. The result is not wrapped back
    // to 0.
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360, 1e-4) << "the short way round";
    // The spring reaches the target without overshooting.
    float x = 0, v = 0, maxSeen = 0;
    for (int i = 0; i < 200; ++i) {
        // The velocity v is updated by the call and must be carried from one step to the next. The
        // 200 steps cover 4 s, long against the 0.3 s smoothing time.
        x = smoothDamp(x, 100, v, 0.3f, 0.02f);
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 100, 0.01);
    EXPECT_LE(maxSeen, 100.0f);
}

TEST(RandomTest, RangesAndSeeding) {
    Random::seed(42);
    std::set<int> ints;
    // The limits start beyond the opposite ends of the range, so the first draw replaces both.
    float lo = 10, hi = -10;
    for (int i = 0; i < 20000; ++i) {
        ints.insert(Random::range(0, 3));
        const float f = Random::range(-2.0f, 2.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2})) << "lower end included, upper end excluded";
    EXPECT_GE(lo, -2.0f);
    EXPECT_LE(hi, 2.0f);
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 1.99f);
    EXPECT_EQ(Random::range(5, 5), 5) << "an empty integer range gives its lower end";
    EXPECT_EQ(Random::range(3.0f, 3.0f), 3.0f);
    Random::seed(7);
    const int a = Random::range(0, 1000);
    const float b = Random::value();
    Random::seed(7);
    // The draws must be repeated in the same order, integer first, to give the same pair.
    EXPECT_EQ(Random::range(0, 1000), a);
    EXPECT_EQ(Random::value(), b);
}

TEST(LogTest, LinesGoToTheFileAndTheNotification) {
    const std::string path = ::testing::TempDir() + "log_test.txt";
    ASSERT_TRUE(Log::openFile(path));
    std::vector<std::pair<std::string, LogLevel>> seen;
    // Only the address is used, as the key for add and remove, so the variable needs no value.
    int key;
    Log::messageReceived().add(&key, [&](const std::string& t, LogLevel l) { seen.emplace_back(t, l); });
    Log::info("hello");
    Log::warning("two\nlines");
    Log::assertion(true, "not written");
    Log::assertion(false, "ЗАГРУЖЕНО");
    Log::messageReceived().remove(&key);
    Log::closeFile();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "[info] hello\n[warning] two\\nlines\n[error] ЗАГРУЖЕНО\n");
    // Four calls give three entries, because an assertion whose condition holds is silent; a
    // failed one is reported at error level.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].second, LogLevel::Error);
    std::remove(path.c_str());
}
