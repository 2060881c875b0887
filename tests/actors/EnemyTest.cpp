/*
 * Drives one enemy through a scene frame by frame and checks how it roams, fires, flies in and
 * dies. EnemyRig assembles the object with its health part and hands out raw pointers; the tests
 * then overwrite goals, timers and flags, run frames and read the state back. The start flag
 * separates two modes: while it is set the enemy flies in, holds its fire and postpones its death.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActorKit.h"
#include "actors/Enemy.h"
#include "actors/Health.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using namespace game;
using actors_test::RecordScene;
using engine::Vec2;

namespace {

struct EnemyRig {
    RecordScene s;
    Enemy* enemy = nullptr;
    Health* health = nullptr;
    // The fields are filled in before finishBuilding, so code that runs at creation finds them
    // set. The fixed seed makes random goals repeat from run to run. A removal time of 5 s
    // outlasts the longest run after a death here, 120 frames of 0.02 s or 2.4 s, so both pointers
    // stay valid.
    explicit EnemyRig(bool start, Vec2 at = {0, 0}, float frameTime = 0.02f, float speed = 1) : s(frameTime) {
        engine::Random::seed(7);
        engine::Object* o = s.h.world().createObjectForBuilding("Enemy");
        o->tag = "Enemy";
        o->transform().setPosition({at.x, at.y, 0});
        health = o->addComponent<Health>();
        health->hero = heroes::Enemy;
        health->_health = 10;
        health->_maxhealth = 10;
        health->time = 5;
        enemy = o->addComponent<Enemy>();
        enemy->health = health;
        enemy->speed = speed;
        enemy->start = start;
        s.h.world().finishBuilding(o);
    }
};

}  // namespace

TEST(EnemyTest, WithoutFlyInTheFirstGoalLiesInTheUpperHalfOfTheBox) {
    for (int i = 0; i < 20; ++i) {
        EnemyRig r(false);
        EXPECT_EQ(r.enemy->scaleMap, (Vec2{220, 115}));
        EXPECT_GE(r.enemy->point.y, 0);
        EXPECT_LE(r.enemy->point.y, 115);
        EXPECT_LE(std::fabs(r.enemy->point.x), 220);
    }
    EnemyRig flying(true);
    EXPECT_EQ(flying.enemy->point.y, 115) << "the fly-in goal is on the top edge";
}

TEST(EnemyTest, FireBurstsWaitFireForTheirDurationAndSkipOneFrame) {
    // 1/16 s frames add up exactly: 2 s of pause are 32 frames, 0.5 s of fire 8.
    EnemyRig r(false, {0, 0}, 0.0625f);
    r.enemy->CooldownAttack = 2;
    r.enemy->DurationAttack = 0.5f;
    std::string pattern;
    for (int f = 0; f < 84; ++f) {
        r.s.h.frames(1);
        pattern += r.enemy->attack ? '#' : '.';
    }
    // The pause shows one frame more than its 32, and one idle frame follows the 8 of fire. A
    // cycle is 33 + 8 + 1 = 42 frames, so 84 frames hold exactly two.
    const std::string wait(33, '.'), fire(8, '#');
    EXPECT_EQ(pattern, wait + fire + "." + wait + fire + ".");
}

TEST(EnemyTest, FliesInUntilItIsWithinFiveUnitsOfItsGoalThenRoams) {
    EnemyRig r(true, {0, -200}, 0.02f, 2);
    r.enemy->point = {0, 115};
    int frames = 0;
    while (r.enemy->start && frames < 2000) {
        r.s.h.frames(1);
        ++frames;
        EXPECT_FALSE(r.enemy->attack) << "no fire during the fly-in";
    }
    ASSERT_FALSE(r.enemy->start);
    const Vec2 p = r.enemy->GetTransform()->position().xy();
    EXPECT_LT(Vec2::distance(p, {0, 115}), 5.0f);
    EXPECT_EQ(p.x, std::trunc(p.x)) << "pixel-snapped moves";
    EXPECT_EQ(r.enemy->point, p) << "the goal becomes where it stopped";
}

TEST(EnemyTest, ANewRoamGoalNeedsBothTimeAndNearness) {
    EnemyRig r(false, {0, 0}, 0.02f, 0);  // speed 0: it never moves
    r.enemy->CooldownMovement = 0.1f;
    r.enemy->point = {100, 50};           // far away
    // 20 frames are 0.4 s, four times the cooldown, so only the distance can keep the old goal.
    r.s.h.frames(20);
    EXPECT_EQ(r.enemy->point, (Vec2{100, 50})) << "never near: it keeps its goal";
    r.enemy->point = {3, 4};              // 5 units away
    // Clearing the timer isolates the time condition: one frame gives 0.02 s of the 0.1 s needed,
    // and ten more bring it to 0.22 s.
    r.enemy->CooldownMovementTime = 0;
    r.s.h.frames(1);                      // one tick: not enough time yet
    EXPECT_EQ(r.enemy->point, (Vec2{3, 4}));
    r.s.h.frames(10);
    EXPECT_NE(r.enemy->point, (Vec2{3, 4})) << "time passed and near: a new goal";
}

TEST(EnemyTest, ADeadEnemyCountsOneKillAndShrinks) {
    EnemyRig r(false);
    const int kills = r.s.data().NumberOfKills();
    r.health->setHealth(0);
    r.s.h.frames(60);
    EXPECT_EQ(r.s.data().NumberOfKills(), kills + 1);
    EXPECT_TRUE(r.enemy->Death());
    EXPECT_LT(r.enemy->GetTransform()->localScale().x, 0.6f);
    EXPECT_FALSE(r.enemy->attack) << "the dead do not fire";
}

TEST(EnemyTest, DeathDuringTheFlyInWaitsForTheFlyInToEnd) {
    EnemyRig r(true, {0, -200});
    r.enemy->point = {0, 115};
    const int kills = r.s.data().NumberOfKills();
    r.health->setHealth(0);
    r.s.h.frames(30);
    EXPECT_TRUE(r.enemy->start) << "keeps flying in";
    EXPECT_EQ(r.s.data().NumberOfKills(), kills);
}

TEST(EnemyTest, AFlyDeathEnemyDriftsAwayFromAboveTheScreen) {
    EnemyRig r(false, {100, 0}, 0.02f, 1);
    r.enemy->FlyDeath = true;
    r.health->setHealth(0);
    r.s.h.frames(120);
    EXPECT_EQ(r.enemy->point, (Vec2{0, 270}));
    // The line from (0, 270) to the start at (100, 0) has the direction (100, -270), so x must
    // grow and y must fall.
    const Vec2 p = r.enemy->GetTransform()->position().xy();
    EXPECT_GT(p.x, 100) << "away from (0, 270): to the right";
    EXPECT_LT(p.y, 0) << "and down";
    EXPECT_FLOAT_EQ(r.enemy->GetTransform()->localScale().x, 1) << "no shrink";
}
