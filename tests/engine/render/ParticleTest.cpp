/*
 * Checks how many particles live, where they fly and how they are coloured, mostly by counting
 * after single frames of a Harness world. The emitter() helper picks numbers that make the counts
 * exact: one particle born a frame and none dying on a frame's edge. emit() makes particles at
 * once without play(), which the tests of colour, direction and drawing use to leave out rate and
 * duration.
 */
#include "PictureFixture.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using namespace picture;

namespace {

// One particle a frame at 0.25 s frames; each lives four frames' ages (0 to 0.75).
ParticleSystem* emitter(engine::testing::Harness& h, bool playOnAwake = true) {
    auto* o = h.object("Emitter");
    auto* p = o->addComponent<ParticleSystem>();
    p->rateOverTime = 4;
    p->startLifetime = 0.9f;
    p->startSpeed = 0;
    p->playOnAwake = playOnAwake;
    p->stop();  // adding it enabled it with the defaults; start over with the settings above
    p->setEnabled(false);
    p->setEnabled(true);
    return p;
}

}  // namespace

TEST(ParticleSystem, RateAndLifetimeGiveTheLivingCount) {
    engine::testing::Harness h(0.25f);
    auto* p = emitter(h);
    EXPECT_TRUE(p->isPlaying());
    std::vector<std::size_t> counts;
    for (int i = 0; i < 7; ++i) {
        h.frames(1);
        counts.push_back(p->particleCount());
    }
    // From the fifth frame on, one particle dies for each one born: the oldest would reach 1.0 s,
    // past its 0.9 s.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 4, 4, 4}));

    p->rateOverTime = 1000;
    p->maxParticles = 50;
    // The rate asks for 1000 * 0.25 = 250 particles in this frame, so the limit of 50 decides.
    h.frames(1);
    EXPECT_EQ(p->particleCount(), 50u) << "never more than maxParticles";
}

TEST(ParticleSystem, StopEndsEmissionAtOnceAndIsStoppedWhenTheLastParticleDies) {
    engine::testing::Harness h(0.25f);
    auto* p = emitter(h);
    h.frames(4);
    ASSERT_EQ(p->particleCount(), 4u);
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped()) << "particles are still alive";
    std::vector<std::size_t> counts;
    for (int i = 0; i < 4; ++i) {
        h.frames(1);
        counts.push_back(p->particleCount());
    }
    // The four particles were born a frame apart, so they also die a frame apart.
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 2, 1, 0}));
    EXPECT_TRUE(p->isStopped());
    p->play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());
    h.frames(1);
    EXPECT_EQ(p->particleCount(), 1u);
}

TEST(ParticleSystem, ANonLoopingSystemStopsEmittingAfterItsDuration) {
    engine::testing::Harness h(0.25f);
    auto* p = emitter(h, false);
    p->looping = false;
    p->duration = 1;
    h.frames(2);
    EXPECT_EQ(p->particleCount(), 0u) << "playOnAwake off: nothing until play()";
    EXPECT_TRUE(p->isStopped());
    p->play();
    // Four frames of 0.25 s fill the duration of 1 s and emit one particle each.
    h.frames(4);
    EXPECT_FALSE(p->isPlaying()) << "one second has passed";
    EXPECT_EQ(p->particleCount(), 4u);
    // The youngest particle is then 1 s older, beyond its 0.9 s, so none is left and the system
    // counts as stopped.
    h.frames(4);
    EXPECT_TRUE(p->isStopped());

    Time::setTimeScale(0);  // game time stopped: particles stand still
    p->play();
    h.frames(3);
    EXPECT_EQ(p->particleCount(), 0u);
    Time::setTimeScale(1);
}

TEST(ParticleSystem, StartColourIsOneColourOrABlendOfTwoAndSetStartColourMakesItOne) {
    engine::testing::Harness h(0.25f);
    auto* p = emitter(h, false);
    p->colorMode = ParticleColorMode::RandomBetweenTwo;
    p->startColor = {1, 0, 0, 1};
    p->startColor2 = {0, 0, 1, 1};
    p->emit(40);
    bool mixed = false;
    for (const auto& q : p->particles()) {
        // A blend of red and blue by one fraction t is (1 - t, 0, t), so the two add up to 1. A
        // random number for each channel would break that.
        EXPECT_NEAR(q.color.r + q.color.b, 1.0f, 1e-4f) << "on the line between the two";
        mixed |= q.color.r > 0.05f && q.color.r < 0.95f;
    }
    // Fails if each particle just took one of the two colours; among 40 blends some lie well
    // between the ends.
    EXPECT_TRUE(mixed);
    p->clear();
    p->setStartColor({0, 1, 0, 0.5f});
    EXPECT_EQ(p->colorMode, ParticleColorMode::Single);
    p->emit(3);
    for (const auto& q : p->particles()) EXPECT_EQ(q.color, (Color{0, 1, 0, 0.5f}));
}

TEST(ParticleSystem, ParticlesFlyAlongTheUpAxisWithinTheSpread) {
    engine::testing::Harness h(0.25f);
    auto* p = emitter(h, false);
    p->startSpeed = 8;
    p->shapeAngle = 0;
    p->transform().setRotation(-90);  // up axis turned to +x
    p->emit(1);
    h.frames(1);
    ASSERT_EQ(p->particleCount(), 1u);
    // 8 units a second for one frame of 0.25 s.
    EXPECT_NEAR(p->particles()[0].position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p->particles()[0].position.y, 0.0f, 1e-4f);
    p->clear();
    p->shapeAngle = 30;
    p->emit(50);
    for (const auto& q : p->particles()) {
        // Measured from +x, which is the emitter's up axis after the turn, so the angle is the
        // particle's distance from the middle of the spread.
        const float angle = std::atan2(q.velocity.y, q.velocity.x) * kRad2Deg;
        EXPECT_LE(std::fabs(angle), 30.0f + 1e-3f);
    }
}

TEST_F(PictureTest, ParticlesAreDrawnAsSquaresTintedByTheAmbientColour) {
    camera();
    auto* o = h.object("Sparks");
    o->transform().setPosition({4, 4, 0});
    auto* p = o->addComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->startSpeed = 0;
    p->startSize = 2;
    p->startColor = Color::red();
    p->emit(1);
    frame();
    // The square covers 3 to 5 on both axes. Picture rows count downwards, so its first row is the
    // edge at y = 5.
    EXPECT_TRUE(filled(35, 19, 2, 2, kRed)) << "2 × 2 units about (4, 4)";
    EXPECT_EQ(count(kRed), 4);
    RenderSettings::setAmbientLight({0.5f, 0.5f, 0.5f, 1});
    frame();
    // The same particle, not emitted again: ambient light is applied when drawing, and red 1 times
    // 0.5 gives 0.5.
    EXPECT_NEAR(unpackRgba(at(35, 19)).r, 0.5f, 0.01f);
}

TEST(ParticleSystem, APrewarmedLoopStartsFullAndAPlainOneStartsEmpty) {
    // Weather: 10 a second, each living 2 s, flying up at 10 units a second.
    struct Case {
        bool prewarm, looping;
        std::size_t atStart;  // living right after play()
    };
    const Case cases[] = {{true, true, 20}, {false, true, 0}, {true, false, 0}};  // a one-shot burst is never prewarmed
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prewarm ? "prewarm" : "plain") + (c.looping ? ", looping" : ", once"));
        engine::testing::Harness h(0.25f);
        auto* p = emitter(h, false);
        p->rateOverTime = 10;
        p->startLifetime = 2;
        p->startSpeed = 10;
        p->shapeAngle = 0;
        p->prewarm = c.prewarm;
        p->looping = c.looping;
        p->play();
        // 10 a second living 2 s make 20 at a time. The tolerance of 1 is for a particle just at
        // its birth or death.
        EXPECT_NEAR(static_cast<double>(p->particleCount()), static_cast<double>(c.atStart), 1.0);
        if (!c.prewarm || !c.looping) continue;
        // Spread along the whole fall, from just emitted to about to die.
        float lowest = 0, highest = 0;
        for (auto& q : p->particles()) {
            lowest = std::min(lowest, q.position.y);
            highest = std::max(highest, q.position.y);
        }
        EXPECT_GT(lowest, -0.01f);
        // The oldest has flown nearly 2 s * 10 = 20 units; 17 leaves room for the gaps at both
        // ends. Particles all made at the start would lie in one spot.
        EXPECT_GT(highest - lowest, 17.0f) << "spread over the whole flight, as if it had run all along";
        EXPECT_TRUE(p->isPlaying());
        // In this second about 10 die and 10 are born, so prewarming must have given the particles
        // different ages for the count to hold.
        h.frames(4);
        EXPECT_NEAR(static_cast<double>(p->particleCount()), 20.0, 1.0) << "and stays as full";
    }
}
