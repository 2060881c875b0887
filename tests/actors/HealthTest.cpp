/*
 * Builds single actors in a fresh scene, assigns hit points through setHealth and checks what
 * follows in the actor, its sprite and sound, and the shared record. Some effects are read
 * straight after the assignment (clamped hit points, the damage counter, the view shake, the hurt
 * sound), while death, blink and flash are read only after frames have run. Creation matters too:
 * an enemy's maximum depends on a connected spawn manager and the player's on the record, so
 * several tests write their start values again once the actor exists. The record's counters are
 * compared as differences from a value read beforehand.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ActorKit.h"
#include "actors/Health.h"
#include "actors/HitFeel.h"
#include "actors/SpawnManagerLink.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace game;
using actors_test::CountingTemplate;
using actors_test::RecordScene;

namespace {

// The fields are filled between createObjectForBuilding and finishBuilding, so the creation hook
// already sees the kind and both values. For a player, or an enemy with a spawn manager connected,
// the hook may change them again, and the returned Health need not hold the numbers passed in.
Health* makeHealth(engine::testing::Harness& h, heroes kind, int hp, int max, const char* name = "actor") {
    engine::Object* o = h.world().createObjectForBuilding(name);
    auto* health = o->addComponent<Health>();
    health->hero = kind;
    health->_health = hp;
    health->_maxhealth = max;
    h.world().finishBuilding(o);
    return health;
}

// Runs a piece of code in the frame tick of the next frame.
struct FrameAction : engine::Component {
    // Runs once and is then cleared, so each further action has to be assigned anew. Left empty,
    // the component does nothing and can stand in for any component a test needs.
    std::function<void()> action;
    void update() override {
        if (action) action();
        action = nullptr;
    }
};

}  // namespace

// The case values cover both clamping and counting. The counter follows the change actually
// stored, not the one asked for: an enemy at 5 assigned -40 stores 0 and counts 5, and a player at
// 95 assigned 200 stores 100 and counts -5.
TEST(HealthSetter, ClampsAndCountsDamageByKind) {
    struct Case {
        const char* name;
        heroes kind;
        int start, max, assign;
        int health, damageCounted;
    };
    const Case cases[] = {
        {"more than the maximum stores the maximum", heroes::Null, 50, 100, 150, 100, 0},
        {"a negative value stores 0", heroes::Null, 50, 100, -20, 0, 0},
        {"damage to an enemy is counted", heroes::Enemy, 50, 100, 20, 20, 30},
        {"damage clamped at 0 counts only what was there", heroes::Enemy, 5, 100, -40, 0, 5},
        {"healing an enemy changes nothing", heroes::Enemy, 50, 100, 80, 80, 0},
        {"damage to the player is counted", heroes::Player, 90, 100, 60, 60, 30},
        {"healing the player by 7 lowers the counter by 7", heroes::Player, 50, 100, 57, 57, -7},
        {"healing the player past the maximum lowers it by what was healed", heroes::Player, 95, 100, 200, 100, -5},
        {"damage to a drone is not counted", heroes::Dron, 50, 100, 10, 10, 0},
        {"no kind is not counted", heroes::Null, 50, 100, 10, 10, 0},
    };
    for (const Case& c : cases) {
        RecordScene s;
        Health* hp = makeHealth(s.h, c.kind, c.start, c.max);
        // The player's creation hook reads the record's maximum; put the case's values back.
        hp->_maxhealth = c.max;
        hp->_health = c.start;
        // Read after the direct field writes, so that whatever creation did to the counter stays
        // out of the difference.
        const int before = s.data().NumberOfDamage;
        hp->setHealth(c.assign);
        EXPECT_EQ(hp->health(), c.health) << c.name;
        EXPECT_EQ(s.data().NumberOfDamage - before, c.damageCounted) << c.name;
        EXPECT_TRUE(hp->damage) << c.name << ": every assignment starts the blink flag";
    }
}

// The counter stops at the ends of int: a long-played record wrapped round to a large
// negative number (and the sanitizer stopped the game).
TEST(HealthSetter, TheDamageCounterSaturates) {
    RecordScene s;
    Health* enemy = makeHealth(s.h, heroes::Enemy, 50, 100);
    // Five below the top, while the blow from 50 to 20 counts 30: a plain addition would pass the
    // limit by 25.
    s.data().NumberOfDamage = std::numeric_limits<int>::max() - 5;
    enemy->setHealth(20);
    EXPECT_EQ(s.data().NumberOfDamage, std::numeric_limits<int>::max());
    Health* player = makeHealth(s.h, heroes::Player, 50, 100);
    player->_maxhealth = 100;
    player->_health = 50;
    // Set only after the player exists, because filling the player up at creation also moves the
    // counter. Healing from 50 to 90 would take off 40 where only 3 are left above the lowest int.
    s.data().NumberOfDamage = std::numeric_limits<int>::min() + 3;
    player->setHealth(90);  // healing lowers it
    EXPECT_EQ(s.data().NumberOfDamage, std::numeric_limits<int>::min());
}

// Zero and negative maximums are ignored and leave 10 in place. The death flag is set by hand
// here, without a lethal blow, to show that the flag alone makes setHealth keep the old value.
TEST(HealthSetter, MaximumOnlyGrowsToPositiveValuesAndTheDeadIgnoreAssignments) {
    RecordScene s;
    Health* hp = makeHealth(s.h, heroes::Enemy, 10, 10);
    hp->setMaxhealth(0);
    hp->setMaxhealth(-5);
    EXPECT_EQ(hp->Maxhealth(), 10);
    hp->setMaxhealth(30);
    EXPECT_EQ(hp->Maxhealth(), 30);
    hp->death = true;
    hp->setHealth(0);
    EXPECT_EQ(hp->health(), 10);
}

TEST(HealthCreation, EnemiesGainTwentyPerUnitOfGainRoundedHalfToEven) {
    struct Case {
        float gain;
        int max;
        int want;
    };
    // The bonus is 20 times the gain, rounded to a whole number before it is added. The two halves
    // tell the rounding apart: 2.5 goes down to 2 and 3.5 goes up to 4, where rounding halves up
    // would give 3 and 4.
    const Case cases[] = {
        {2.5f, 10, 60},     // + 50
        {0.125f, 10, 12},   // + 2.5, halves to even: 2
        {0.175f, 10, 14},   // + 3.5: 4
        {0, 10, 10},
        {-1, 10, 10},       // 10 − 20 is not above 0: the authored maximum stays
    };
    for (const Case& c : cases) {
        RecordScene s;
        // Only an owner for the link; its action stays empty.
        auto* sm = s.h.object("SpawnManager")->addComponent<FrameAction>();
        const float gain = c.gain;
        // Must come before the enemy is made, since the gain is read at creation. The gain is
        // copied into the lambda.
        SpawnManagerLink::connect(sm, {[gain] { return gain; }, {}});
        Health* hp = makeHealth(s.h, heroes::Enemy, 1, c.max);
        EXPECT_EQ(hp->Maxhealth(), c.want) << "gain " << c.gain;
        EXPECT_EQ(hp->health(), c.want) << "gain " << c.gain << ": starts full";
        // The link is reached through static calls and not through the scene, so each case takes
        // its own connection away before its scene ends.
        SpawnManagerLink::disconnect(sm);
    }
    // Without a spawn manager the authored values stand.
    RecordScene s;
    // Here the enemy is not filled up: 3 of 10 stays 3, unlike the cases above, which start full.
    Health* hp = makeHealth(s.h, heroes::Enemy, 3, 10);
    EXPECT_EQ(hp->Maxhealth(), 10);
    EXPECT_EQ(hp->health(), 3);
    // A destroyed spawn manager counts as absent.
    auto* sm = s.h.object("SpawnManager")->addComponent<FrameAction>();
    SpawnManagerLink::connect(sm, {[] { return 5.0f; }, {}});
    // No disconnect is called; destroying the owner is enough for the link to report that nothing
    // is present.
    s.h.world().destroyImmediate(&sm->object());
    EXPECT_FALSE(SpawnManagerLink::present());
    EXPECT_EQ(makeHealth(s.h, heroes::Enemy, 3, 10)->Maxhealth(), 10);
}

TEST(HealthCreation, ThePlayerTakesItsMaximumFromTheRecord) {
    RecordScene s;
    // The numbers below rest on a record maximum of 100, so the test stops here if the record
    // starts with another value.
    ASSERT_EQ(s.data().PlayerHealth(), 100);
    const int before = s.data().NumberOfDamage;
    Health* hp = makeHealth(s.h, heroes::Player, 100, 50);
    EXPECT_EQ(hp->Maxhealth(), 100);
    EXPECT_EQ(hp->health(), 100);
    EXPECT_EQ(s.data().NumberOfDamage, before) << "start value equal to the maximum counts nothing";
    // The first player left the counter unchanged, so the value read before it still serves. This
    // one goes from 40 to 100, which counts as -60.
    Health* low = makeHealth(s.h, heroes::Player, 40, 50);
    EXPECT_EQ(low->health(), 100);
    EXPECT_EQ(s.data().NumberOfDamage, before - 60) << "filling up from the authored 40 counts as healing";
}

TEST(HealthDeath, IsDecidedInTheLateTickAfterTheFrameNettedItsChanges) {
    RecordScene s;
    Health* hp = makeHealth(s.h, heroes::Enemy, 10, 10);
    hp->Count = 30;
    auto* act = s.h.object("hitter")->addComponent<FrameAction>();
    // Both assignments fall into the same frame tick, before the late tick looks at the hit
    // points. If setHealth declared the death at once, the second call would be ignored and 0
    // would remain instead of 4.
    act->action = [&] {
        hp->setHealth(0);
        hp->setHealth(4);
    };
    s.h.frames(1);
    EXPECT_FALSE(hp->Death()) << "down to 0 and back up in one frame is no death";
    EXPECT_EQ(hp->health(), 4);
}

TEST(HealthDeath, GrantsTheRewardSpawnsTheEffectAndRemovesTheObject) {
    struct Case {
        heroes kind;
        int count;
        int experience, score;
    };
    // The award comes from Count and the kind: 30 gives 30 of both, 400 gives experience but no
    // score, and a dead player earns neither.
    const Case cases[] = {
        {heroes::Enemy, 30, 30, 30},
        {heroes::Enemy, 400, 400, 0},  // the score award of 350 or more is dropped
        {heroes::Null, 30, 30, 30},
        {heroes::Player, 30, 0, 0},
    };
    for (const Case& c : cases) {
        RecordScene s;
        CountingTemplate effect("Boom");
        Health* hp = makeHealth(s.h, c.kind, 10, 10);
        hp->Count = c.count;
        hp->template_ = effect.ref;
        hp->object().transform().setPosition({7, -3, 0});
        hp->object().transform().setRotation(15);
        // Taken before the death, because the reference turns false when the object goes, whereas
        // hp must not be read after that frame.
        engine::Ref<engine::Object> obj(&hp->object());
        const int exp0 = s.data().PlayerExperience(), score0 = s.data().PlayerScore();
        const int level0 = s.data().PlayerLevel();
        hp->setHealth(0);
        s.h.frames(1);
        // Each level gained is counted back as 800 experience, so a reward that crosses a level
        // still shows in full: a reading 400 lower with one level more gives -400 + 800 = 400.
        EXPECT_EQ(s.data().PlayerExperience() - exp0 + (s.data().PlayerLevel() - level0) * 800, c.experience)
            << c.count;
        EXPECT_EQ(s.data().PlayerScore() - score0, c.score) << c.count;
        // Stops the test if no effect was made, since the next lines read the first one.
        ASSERT_EQ(effect.count(), 1u);
        EXPECT_EQ(effect.made->front()->transform().position(), (engine::Vec3{7, -3, 0}));
        EXPECT_NEAR(effect.made->front()->transform().rotation(), 15, 1e-4);
        EXPECT_EQ(effect.made->front()->transform().parent(), nullptr);
        EXPECT_FALSE(obj) << "time 0 removes the object at the end of the frame";
    }
}

// With steps of 0.1 s and a wait of 0.5 s, the object is still there after 4 frames and gone after
// 7. The checks keep away from the exact mark, where float sums could fall on either side.
TEST(HealthDeath, WaitsItsTimeBeforeTheRemovalAndIgnoresLaterAssignments) {
    RecordScene s(0.1f);
    Health* hp = makeHealth(s.h, heroes::Enemy, 10, 10);
    hp->time = 0.5f;
    engine::Ref<engine::Object> obj(&hp->object());
    hp->setHealth(0);
    s.h.frames(1);
    ASSERT_TRUE(obj);
    EXPECT_TRUE(hp->Death());
    hp->setHealth(10);
    EXPECT_EQ(hp->health(), 0);
    s.h.frames(3);
    EXPECT_TRUE(obj);
    s.h.frames(3);
    EXPECT_FALSE(obj);
}

// The opacity blink is what players with the shake-and-flashes switch off see.
TEST(HealthBlink, ArmsOnTheFirstAssignmentThenFadesToOneFifthAndBack) {
    // 0.0625 is a power of two, so the 0.25 steps down from 1 are exact and the alphas can be
    // compared for equality.
    RecordScene s(0.0625f);  // a step of 0.25 alpha a frame
    s.data().ShakeAndFlashes = false;
    engine::testing::Harness& h = s.h;
    engine::Object* o = h.object("ship");
    auto* sprite = o->addComponent<engine::SpriteRenderer>();
    auto* hp = o->addComponent<Health>();
    hp->_maxhealth = 10;
    hp->_health = 10;
    hp->SetSprite(sprite);
    // Notes the alpha after each frame, so a list of expected values also fixes the frame in which
    // each change shows.
    auto run = [&](int frames) {
        std::vector<float> alphas;
        for (int i = 0; i < frames; ++i) {
            h.frames(1);
            alphas.push_back(sprite->color.a);
        }
        return alphas;
    };
    hp->setHealth(9);
    EXPECT_EQ(run(2), (std::vector<float>{1, 1})) << "the first assignment only arms the blink";
    EXPECT_TRUE(hp->upalpha);
    EXPECT_FALSE(hp->damage);

    hp->setHealth(9);  // the same value still starts a blink
    EXPECT_TRUE(hp->damage);
    // From 1 the alpha drops by 0.25 a frame. The next step would reach 0, but the fade stops at
    // 0.2, then climbs by 0.25 and is cut off at 1. The assignment in between does not restart the
    // fade.
    EXPECT_EQ(run(3), (std::vector<float>{0.75f, 0.5f, 0.25f}));
    hp->setHealth(8);  // during the fade out: it goes on fading out
    EXPECT_EQ(run(6), (std::vector<float>{0.2f, 0.45f, 0.7f, 0.95f, 1, 1}));
    EXPECT_FALSE(hp->damage) << "back to idle";
    EXPECT_EQ(sprite->color, (engine::Color{1, 1, 1, 1}));
}

TEST(HealthFlash, ABlowShowsTheSpriteWhiteForAFewFramesAndThePlayersShakesTheView) {
    struct Case {
        const char* name;
        heroes kind;
        bool switchOn;
        int assign;
        int whiteFrames;  // at 0.02 s a frame
        bool shakes;
    };
    const Case cases[] = {
        {"an enemy hit flashes", heroes::Enemy, true, 40, 3, false},
        {"a lethal blow flashes too", heroes::Enemy, true, 0, 3, false},
        {"the player's hit flashes longer and shakes the view", heroes::Player, true, 40, 5, true},
        {"healing does not flash", heroes::Enemy, true, 80, 0, false},
        {"with the switch off nothing flashes or shakes", heroes::Player, false, 40, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordScene s;
        s.data().ShakeAndFlashes = c.switchOn;
        // A player is filled up to the record's maximum at creation, so 40 is a blow for both
        // kinds even though the enemy starts from 50.
        Health* hp = makeHealth(s.h, c.kind, 50, 100);
        hp->time = 5;  // a dead actor stays while its flash is watched
        auto* sprite = hp->object().addComponent<engine::SpriteRenderer>();
        hp->SetSprite(sprite);
        s.h.frames(2);
        hp->setHealth(c.assign);
        // Read before any frame runs: the shake starts within setHealth itself.
        EXPECT_EQ(feel::shaking(), c.shakes);
        int white = 0;
        // Twenty frames are well past the longest expected flash of 5, so a flash that failed to
        // end would show as a higher count.
        for (int i = 0; i < 20; ++i) {
            s.h.frames(1);
            if (sprite->flash > 0) {
                ++white;
                EXPECT_EQ(sprite->color, engine::Color::white()) << "a flash is never drawn tinted";
            }
        }
        EXPECT_EQ(white, c.whiteFrames);
        // Checked only with the switch on, because with it off the opacity blink takes the flash's
        // place.
        if (c.switchOn) EXPECT_EQ(sprite->color.a, 1.0f) << "no opacity blink after the flash";
    }
}

TEST(HealthSound, TheHurtSoundIsHeardOnlyForABlowTheActorLivesThrough) {
    struct Case {
        const char* name;
        int start, assign;
        bool heard;
    };
    const Case cases[] = {
        {"a blow that leaves hit points", 50, 30, true},
        {"a lethal blow is the death's sound, not this one", 50, 0, false},
        {"healing", 50, 80, false},
        {"the same value again", 50, 50, false},
    };
    engine::Audio::start(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordScene s;
        Health* hp = makeHealth(s.h, heroes::Player, c.start, 100);
        hp->_maxhealth = 100;
        // Written to the field directly, so putting the start value back is not itself an
        // assignment that could start the sound.
        hp->_health = c.start;
        auto* sound = s.h.object("Hurt")->addComponent<engine::AudioSource>();
        // Only the assignment under test may start the sound; otherwise isPlaying would say
        // nothing about the blow.
        sound->playOnCreation = false;
        sound->clip = engine::AudioClip::fromSamples("hurt", 1000, 1, std::vector<std::int16_t>(500, 0));
        hp->hurtSound = engine::Ref<engine::AudioSource>(sound);
        hp->setHealth(c.assign);
        // No frame runs in between, so setHealth has to start the sound itself.
        EXPECT_EQ(sound->isPlaying(), c.heard);
    }
}
