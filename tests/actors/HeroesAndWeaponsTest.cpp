#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorKit.h"
#include "actors/Heroes.h"
#include "actors/Laser.h"
#include "actors/Ognemet.h"
#include "actors/Standart.h"
#include "actors/Weapon.h"
#include "engine/core/Transform.h"

using namespace game;
using actors_test::CountingTemplate;
using engine::testing::Harness;

namespace {

// An actor whose fire requests the test sets by hand.
struct Dummy : Heroes {
    void fire() { AttackPlay(); }
};

// A weapon that writes what it was asked into a shared log.
struct LogWeapon : Weapon {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Attack(bool a) override { log->push_back(name + (a ? "+" : "-")); }
};

}  // namespace

TEST(FireLists, RunInOrderWithDuplicatesAndRemoveTheLastMatch) {
    Harness h;
    auto* actor = h.object("actor")->addComponent<Dummy>();
    std::vector<std::string> log;
    auto make = [&](const char* n) {
        auto* w = h.object(n)->addComponent<LogWeapon>();
        w->log = &log;
        w->name = n;
        return w;
    };
    LogWeapon* a = make("a");
    LogWeapon* b = make("b");
    LogWeapon* c = make("c");
    a->Attached(actor);          // primary
    b->Attached(actor, 0);       // primary
    a->Attached(actor, 0);       // primary again: runs twice
    c->Attached(actor, 1);       // secondary
    c->Attached(actor, 7);       // no list at all
    actor->attack = true;
    actor->attackR = false;
    actor->fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "a+", "c-"}));

    log.clear();
    actor->RemoveAttack(static_cast<Weapon*>(a), &Weapon::Attack);  // the last "a" goes
    actor->attack = false;
    actor->fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b-", "c-"}));

    // A weapon removed from the scene is skipped at once.
    log.clear();
    h.world().destroyImmediate(&b->object());
    actor->fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "c-"}));
}

TEST(FireLists, ChangesDuringARunApplyFromTheNextRun) {
    Harness h;
    auto* actor = h.object("actor")->addComponent<Dummy>();
    int late = 0;
    int key = 0;
    actor->attackWeapon.add(&key, [&](bool) { actor->attackWeapon.add(&late, [&](bool) { ++late; }); });
    actor->fire();
    EXPECT_EQ(late, 0);
    actor->fire();
    EXPECT_EQ(late, 1);
}

TEST(FireLists, AWeaponWithAnAuthoredHeroAttachesAtCreation) {
    Harness h;
    auto* actor = h.object("actor")->addComponent<Dummy>();
    std::vector<std::string> log;
    engine::Object* o = h.world().createObjectForBuilding("gun");
    auto* w = o->addComponent<LogWeapon>();
    w->log = &log;
    w->name = "gun";
    w->hero = actor;
    h.world().finishBuilding(o);
    actor->attack = true;
    actor->fire();
    EXPECT_EQ(log, (std::vector<std::string>{"gun+"}));
}

namespace {

struct StandartRig {
    Harness h{0.02f};
    CountingTemplate shot;
    Standart* gun = nullptr;
    StandartRig(std::initializer_list<float> cooldowns) {
        engine::Object* o = h.object("gun");
        o->transform().setPosition({10, 20, 0});
        o->transform().setRotation(30);
        gun = o->addComponent<Standart>();
        gun->Template = shot.ref;
        for (float c : cooldowns) gun->weaponStructs.push_back({c, 0, {0, 5, 0}, {}});
    }
    float dt = 0.02f;
    // One call at the frame time of a frame tick.
    void attack(bool on) {
        h.world().time().deltaTime = dt;
        gun->Attack(on);
    }
};

}  // namespace

TEST(StandartTest, RequestPassesAlongTheBarrels) {
    struct Case {
        const char* name;
        std::initializer_list<float> cooldowns;
        std::vector<float> readyTimes;  // CooldownTime of each barrel before the call
        std::size_t shots;
        std::vector<float> after;
    };
    const Case cases[] = {
        {"two slow barrels, both ready, fire together", {0.5f, 0.5f}, {0.5f, 0.5f}, 2, {0, 0}},
        {"a slow barrel not ready blocks the barrel after it", {0.5f, 0.2f}, {0.1f, 0.3f}, 0, {0.12f, 0.32f}},
        {"a fast barrel not ready passes the request on", {0.1f, 0.5f}, {0.05f, 0.5f}, 1, {0.07f, 0}},
        {"the shot frame adds no time", {0.3f}, {0.3f}, 1, {0}},
    };
    for (const Case& c : cases) {
        StandartRig rig(c.cooldowns);
        for (std::size_t i = 0; i < c.readyTimes.size(); ++i) rig.gun->weaponStructs[i].CooldownTime = c.readyTimes[i];
        rig.attack(true);
        EXPECT_EQ(rig.shot.count(), c.shots) << c.name;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            EXPECT_NEAR(rig.gun->weaponStructs[i].CooldownTime, c.after[i], 1e-5) << c.name << ", barrel " << i;
    }
}

TEST(StandartTest, ShotsSpawnAtTheMuzzleAndKeepTheirRhythm) {
    // Times in powers of two add up exactly: 0.25 s of cooldown is 4 frames of 1/16 s.
    StandartRig rig({0.25f});
    rig.dt = 0.0625f;
    std::vector<int> shotFrames;
    for (int f = 0; f < 20; ++f) {
        const std::size_t before = rig.shot.count();
        rig.attack(true);
        if (rig.shot.count() > before) shotFrames.push_back(f);
    }
    // The first shot waits for the cooldown; then 4 frames of cooling plus the shot frame.
    EXPECT_EQ(shotFrames, (std::vector<int>{4, 9, 14, 19}));
    engine::Object* s = rig.shot.made->front();
    EXPECT_NEAR(s->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(s->transform().position().y, 25, 1e-4) << "muzzle offset in world axes";
    EXPECT_NEAR(s->transform().rotation(), 30, 1e-4) << "the weapon's rotation";

    // A rested weapon fires at once.
    for (int f = 0; f < 10; ++f) rig.attack(false);
    const std::size_t before = rig.shot.count();
    rig.attack(true);
    EXPECT_EQ(rig.shot.count(), before + 1);
}

TEST(OgnemetTest, SpawnTicksFollowTheCooldownAndSurviveARelease) {
    Harness h(0.02f);
    CountingTemplate flame("Flame");
    auto* o = h.object("ognemet")->addComponent<Ognemet>();
    o->Template = flame.ref;
    o->Cooldown = 0.25f;
    o->weaponStructs.resize(2);  // two nozzles
    h.world().time().deltaTime = 0.0625f;
    std::vector<int> ticks;
    for (int f = 0; f < 13; ++f) {
        const std::size_t before = flame.count();
        o->Attack(true);
        if (flame.count() > before) {
            EXPECT_EQ(flame.count() - before, 2u) << "one trigger per nozzle";
            ticks.push_back(f);
        }
    }
    // Four calls accumulate the 0.25 s, the fifth spawns and restarts the clock.
    EXPECT_EQ(ticks, (std::vector<int>{4, 9}));

    // Released with the clock at the cooldown: it keeps its value and the next press spawns at once.
    o->CooldownTime = o->Cooldown;
    o->Attack(false);
    EXPECT_FLOAT_EQ(o->CooldownTime, o->Cooldown);
    const std::size_t before = flame.count();
    o->Attack(true);
    EXPECT_EQ(flame.count(), before + 2);
    EXPECT_FLOAT_EQ(o->CooldownTime, 0);
}

TEST(LaserTest, ARequestForOneFrameOpensAFullRayAndTheCooldownRestartsWhenItCloses) {
    Harness h(0.02f);
    engine::Object* o = h.object("laser");
    auto* laser = o->addComponent<Laser>();
    Laser::LaserStruct b;
    b.Cooldown = 0.2f;
    b.DurationRay = 0.1f;
    b.DamageRay = 30;
    b.CooldownTime = 0.2f;
    laser->weaponStructs.push_back(b);
    // The request only on the first frame: the ray stays open for 0.1 s of frames.
    h.world().time().deltaTime = 0.02f;
    laser->Attack(true);
    EXPECT_TRUE(laser->weaponStructs[0]._attack);
    int open = 0;
    for (int f = 0; f < 20 && laser->weaponStructs[0]._attack; ++f) {
        h.frames(1);
        laser->Attack(false);
        if (laser->weaponStructs[0]._attack) ++open;
    }
    EXPECT_FALSE(laser->weaponStructs[0]._attack);
    EXPECT_GE(open, 5);
    EXPECT_LE(open, 6);
    EXPECT_LT(laser->weaponStructs[0].CooldownTime, 0.05f) << "the cooldown restarted when the ray closed";
}
