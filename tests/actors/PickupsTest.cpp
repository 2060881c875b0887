/*
 * Plays out contacts between pickups, projectiles, rays and actors, and checks what each side
 * keeps afterwards. Most tests place overlapping box colliders, run a few frames so that contacts
 * are reported, then read hit points, score or the record and ask a reference whether the object
 * still exists. Effects are counted through a template that records what it spawned. A removed
 * object must not be read through its raw pointer, so references are taken before the frames run.
 * Timers, contact relays and the bonus manager are driven through the same frame loop.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ActorKit.h"
#include "actors/Bonus.h"
#include "actors/Enemy.h"
#include "actors/BonusManager.h"
#include "actors/Events.h"
#include "actors/Health.h"
#include "actors/Laser.h"
#include "actors/Pickups.h"
#include "actors/Player.h"
#include "core/Difficulty.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

using namespace game;
using actors_test::CountingTemplate;
using actors_test::RecordScene;

namespace {

// A scene object with a box collider of 10 × 10 units at a position.
engine::Object* body(engine::testing::Harness& h, const char* name, engine::Vec2 at, const char* tag = "Untagged",
                     bool trigger = true) {
    // Two such boxes overlap when their centres are less than 10 units apart on both axes. Tests
    // that need several separate meetings in one scene therefore keep them 100 or more units
    // apart.
    engine::Object* o = h.object(name);
    o->tag = tag;
    o->transform().setPosition({at.x, at.y, 0});
    auto* box = o->addComponent<engine::BoxCollider>();
    box->size = {10, 10};
    box->isTrigger = trigger;
    return o;
}

// Health joins an object that is already in the scene, so the values are written after the
// component exists. The maximum is set first, as the closing assignment clamps to it. Assigning
// the value already held counts no damage, and it uses up the first assignment, which only arms
// the blink.
Health* withHealth(engine::Object* o, heroes kind, int hp, int max) {
    auto* h = o->addComponent<Health>();
    h->hero = kind;
    h->_maxhealth = max;
    h->_health = hp;
    h->setHealth(hp);  // after any creation-hook reading of the record
    return h;
}

}  // namespace

TEST(PickupsTest, AddHealthHealsOnlyThePlayerAndIsUsedUpEvenWhenFull) {
    RecordScene s;
    CountingTemplate effect("Sparkle");
    engine::Object* player = body(s.h, "Player", {0, 0}, "Player");
    Health* hp = withHealth(player, heroes::Player, 90, 100);
    engine::Object* pickup = body(s.h, "Medkit", {0, 0});
    auto* add = pickup->addComponent<AddHealth>();
    add->TemplateEffect = effect.ref;
    // 90 + 30 would be 120, and the clamp leaves 100. The whole pickup is spent although only 10
    // points were needed.
    add->health = 30;
    engine::Ref<engine::Object> ref(pickup);
    // More frames than one contact needs, so a pickup that acted twice would show in the effect
    // count.
    s.h.frames(3);
    EXPECT_EQ(hp->health(), 100);
    EXPECT_FALSE(ref) << "used up";
    EXPECT_EQ(effect.count(), 1u);

    // Placed 200 units away, so this pair never touches the player from the first half.
    engine::Object* enemy = body(s.h, "Enemy", {200, 0}, "Enemy");
    withHealth(enemy, heroes::Enemy, 10, 100);
    engine::Object* other = body(s.h, "Medkit2", {200, 0});
    other->addComponent<AddHealth>()->health = 30;
    engine::Ref<engine::Object> stays(other);
    s.h.frames(3);
    EXPECT_TRUE(stays) << "an enemy changes nothing and the pickup stays";
    EXPECT_EQ(enemy->getComponent<Health>()->health(), 10);
}

TEST(PickupsTest, AddScoreGrantsFromMinUpToButNotIncludingMax) {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        RecordScene s;
        // A different fixed seed in each round makes the draws vary between rounds yet repeat from
        // one run to the next.
        engine::Random::seed(static_cast<std::uint64_t>(i));
        // This body carries the tag but no Health: the tag is enough to collect score.
        body(s.h, "Player", {0, 0}, "Player");
        auto* score = body(s.h, "Coin", {0, 0})->addComponent<AddScore>();
        score->ScoreMin = 10;
        score->ScoreMax = 20;
        const int before = s.data().PlayerScore();
        s.h.frames(2);
        const int got = s.data().PlayerScore() - before;
        EXPECT_GE(got, 10);
        // ScoreMax is excluded, so with 10 and 20 the highest grant is 19.
        EXPECT_LE(got, 19);
        seen.insert(got);
    }
    // Ten values are possible in 40 draws; more than 3 different ones rules out a constant result
    // without depending on the exact sequence.
    EXPECT_GT(seen.size(), 3u) << "the draw varies";
}

TEST(PickupsTest, DamageHurtsWhatHasHealthAndDisappearsOnTheFirstHit) {
    RecordScene s;
    CountingTemplate hitEffect("Hit");
    // A wall without Health: the projectile passes through and stays.
    body(s.h, "Wall", {0, 0}, "Untagged", false);
    engine::Object* shot = body(s.h, "Shot", {0, 0});
    auto* dmg = shot->addComponent<Damage>();
    dmg->damage = 5;
    dmg->destroy = true;
    dmg->template_ = hitEffect.ref;
    engine::Ref<engine::Object> shotRef(shot);
    s.h.frames(2);
    // The second half moves this same projectile, so the test cannot go on if the wall used it up.
    ASSERT_TRUE(shotRef);
    EXPECT_EQ(hitEffect.count(), 0u);

    // An enemy at 3: down to 0, and the projectile goes in the same contact.
    engine::Object* enemy = body(s.h, "Enemy", {100, 0}, "Enemy", false);
    Health* hp = withHealth(enemy, heroes::Enemy, 3, 10);
    // Without the wait the enemy would be removed at the end of the frame it dies in, and the
    // checks below could not read its hit points.
    hp->time = 10;  // stays around while dead
    // Read after the enemy is set up. The blow is 5 but only 3 points were there, so the counter
    // rises by 3.
    const int counted = s.data().NumberOfDamage;
    // Moving the transform is enough to bring about the new contact; one frame later the hit is
    // complete.
    shot->transform().setPosition({100, 0, 0});
    s.h.frames(1);
    EXPECT_EQ(hp->health(), 0);
    EXPECT_EQ(s.data().NumberOfDamage - counted, 3);
    EXPECT_FALSE(shotRef);
    EXPECT_EQ(hitEffect.count(), 1u);
}

// The difficulty of the record: a blow on the ship is its share, an enemy takes the blow
// whole, and an enemy made under it bursts as often as it says.
TEST(PickupsTest, TheDifficultyScalesWhatReachesTheShipAndHowOftenEnemiesBurst) {
    // The table is shared by the whole process. The destructor puts the default back however the
    // test ends, so later tests do not run with these factors.
    struct TableGuard {
        ~TableGuard() { difficulty::setTable(difficulty::Table{}); }
    } guard;
    // Normal is not overwritten and keeps its default entry, which the expected values show as a
    // factor of 1.
    difficulty::Table t{};
    t[static_cast<std::size_t>(Difficulty::Easy)] = {1, 0.5f, 0.5f, 1};
    t[static_cast<std::size_t>(Difficulty::Hard)] = {1, 2, 2, 1};
    difficulty::setTable(t);
    // Damage 7 at 0.5 is 3.5, rounded to 4, which leaves 96; at 2 it is 14, which leaves 86. The
    // enemy loses 7 in each case. The pause of 2 is divided by its factor: 2 / 0.5 = 4 and 2 / 2 =
    // 1.
    struct Case {
        Difficulty d;
        int ship, enemy;
        float burstPause;
    } cases[] = {{Difficulty::Easy, 96, 93, 4}, {Difficulty::Normal, 93, 93, 2}, {Difficulty::Hard, 86, 93, 1}};
    for (const Case& c : cases) {
        RecordScene s;
        // Has to be set before the actors are made, because the pause is worked out once, at
        // creation.
        s.data().difficulty = c.d;
        Health* ship = withHealth(body(s.h, "Player", {0, 0}, "Player", false), heroes::Player, 100, 100);
        Health* foe = withHealth(body(s.h, "Enemy", {100, 0}, "Enemy", false), heroes::Enemy, 100, 100);
        // One projectile for each target, so neither result depends on the other.
        for (engine::Vec2 at : {engine::Vec2{0, 0}, engine::Vec2{100, 0}}) {
            auto* dmg = body(s.h, "Shot", at)->addComponent<Damage>();
            dmg->damage = 7;
            dmg->destroy = true;
        }
        // Built in two steps so that the pause of 2 is in place when the creation hook scales it.
        engine::Object* gunship = s.h.world().createObjectForBuilding("Gunship");
        auto* e = gunship->addComponent<Enemy>();
        e->CooldownAttack = 2;
        s.h.world().finishBuilding(gunship);  // the creation hook reads the difficulty
        s.h.frames(2);
        EXPECT_EQ(ship->health(), c.ship) << difficulty::name(c.d) << ": 7 times the factor, rounded";
        EXPECT_EQ(foe->health(), c.enemy) << difficulty::name(c.d);
        EXPECT_FLOAT_EQ(e->CooldownAttack, c.burstPause) << difficulty::name(c.d);
    }
}

// The object lives for 2 s of active time. Ten frames of 0.1 s use up 1 s, the 30 paused frames
// would be far more than the rest, and then 9 frames reach 1.9 s and 11 reach 2.1 s. The checks
// stay on either side of the mark because of float sums.
TEST(PickupsTest, DestroyTimerCountsOnlyActiveTime) {
    engine::testing::Harness h(0.1f);
    CountingTemplate effect("Puff");
    engine::Object* o = h.object("debris");
    auto* t = o->addComponent<DestroyTimer>();
    t->Timer = 2;
    t->template_ = effect.ref;
    engine::Ref<engine::Object> ref(o);
    h.frames(10);  // 1 s
    t->setActive(false);
    h.frames(30);  // paused
    ASSERT_TRUE(ref);
    t->setActive(true);
    h.frames(9);
    EXPECT_TRUE(ref);
    h.frames(2);
    EXPECT_FALSE(ref) << "1 s of active time after the pause";
    EXPECT_EQ(effect.count(), 1u);
}

TEST(EventsTest, RelaysItsHooksUntilItIsDisabled) {
    engine::testing::Harness h(0.02f);
    std::vector<std::string> log;
    // The hooks are added before finishBuilding, otherwise the activation would pass before
    // anything listened. Each one holds its own copy of the name, since it runs long after this
    // call has returned.
    auto build = [&](const char* name, engine::Vec2 at) {
        engine::Object* o = h.world().createObjectForBuilding(name);
        o->transform().setPosition({at.x, at.y, 0});
        auto* box = o->addComponent<engine::BoxCollider>();
        box->size = {10, 10};
        box->isTrigger = true;
        auto* ev = o->addComponent<Events>();
        std::string n = name;
        ev->onActivate.add(ev, [&log, n] { log.push_back(n + " activate"); });
        ev->onRemoved.add(ev, [&log, n] { log.push_back(n + " removed"); });
        ev->OnContactEnter.add(ev, [&log, n](engine::Collider* c) { log.push_back(n + " enter " + c->object().name); });
        ev->OnContactStay.add(ev, [&log, n](engine::Collider*) { log.push_back(n + " stay"); });
        h.world().finishBuilding(o);
        return ev;
    };
    Events* a = build("a", {0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"a activate"}));
    // This object has no collider and so cannot cause a contact; the one named c can.
    h.object("b", nullptr)->transform().setPosition({0, 0, 0});
    auto* other = h.object("c");
    other->addComponent<engine::BoxCollider>()->size = {10, 10};
    h.frames(2);
    // Only the presence of the entries is checked, not their order or how often a stay is
    // reported.
    EXPECT_NE(std::find(log.begin(), log.end(), "a enter c"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "a stay"), log.end());

    log.clear();
    // The two boxes still overlap during the next frames, so an empty log shows that stays are
    // held back as well as the removal.
    a->setEnabled(false);
    h.frames(3);
    h.world().destroy(&a->object());
    h.frames(1);
    EXPECT_TRUE(log.empty()) << "a disabled Events relays nothing, not even its removal";

    // Far from c, so no contact can add an entry. The log is cleared after building to drop the
    // activation, and the removal is then the only line expected.
    Events* d = build("d", {500, 500});
    log.clear();
    h.world().destroy(&d->object());
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"d removed"}));
}

// At 30 per second a frame of 0.02 s brings 0.6 points for each actor, and only whole points are
// taken. For one actor the running sum goes 0.6, 1.2, 0.8, 1.4, 1.0, which takes 0, 1, 0, 1, 1: 3
// points in 5 frames. Two actors add to the same sum and lose 6 together.
TEST(LaserTest, TheRayHurtsEveryTaggedActorOnItSharingOneRemainder) {
    struct Case {
        int actors;
        int loss;  // hit points lost together every 5 frames of 0.02 s at 30 per second
    };
    for (const Case c : {Case{1, 3}, Case{2, 6}}) {
        RecordScene s(0.02f);
        engine::Object* gun = s.h.object("laser");  // heading up (0, 1)
        auto* laser = gun->addComponent<Laser>();
        Laser::LaserStruct b;
        // Much longer than the 50 frames, or 1 s, measured below, so the ray does not close during
        // the count.
        b.DurationRay = 100;
        b.DamageRay = 30;
        // With every layer allowed, the tag alone decides who is hurt.
        b.layerMask = engine::LayerMask::everything();
        laser->weaponStructs.push_back(b);
        std::vector<Health*> hit;
        for (int i = 0; i < c.actors; ++i) {
            engine::Object* e = body(s.h, i == 0 ? "near" : "far", {0, 50.0f + 100.0f * i}, "Enemy", false);
            hit.push_back(withHealth(e, heroes::Enemy, 100, 100));
        }
        // Untagged things on the ray are not hurt.
        engine::Object* rock = body(s.h, "rock", {0, 20}, "Untagged", false);
        // It has Health and stands nearer than the actors, so it shows two things: the missing tag
        // keeps it unhurt, and it does not stop the ray.
        Health* rockHp = withHealth(rock, heroes::Null, 100, 100);
        s.h.frames(1);
        // Asked for once; the ray then stays open by itself for its duration.
        laser->Attack(true);
        std::vector<int> steps;
        // The losses are noted frame by frame, because a correct total could still hide a jump of
        // several points or a gain. Each actor loses about 30 of 100, so the clamp at 0 plays no
        // part.
        for (int f = 0; f < 50; ++f) {
            int before = 0;
            for (Health* hp : hit) before += hp->health();
            s.h.frames(1);
            int after = 0;
            for (Health* hp : hit) after += hp->health();
            steps.push_back(before - after);
        }
        int total = 0;
        for (int d : steps) {
            EXPECT_GE(d, 0);
            EXPECT_LE(d, c.actors) << "each hit takes 0 or 1";
            total += d;
        }
        // 0.6 per frame and actor in floats: the running remainder may sit a hair below a whole unit.
        EXPECT_NEAR(total, 10 * c.loss, 1) << c.actors << " actors over 50 frames";
        EXPECT_EQ(rockHp->health(), 100);
        // In the first frame the near actor brings the sum to 0.6 and loses nothing, then the far
        // one brings it to 1.2 and loses 1. The far actor is therefore the first to pay.
        if (c.actors == 2) {
            EXPECT_GE(hit[0]->health(), hit[1]->health()) << "the nearer actor is hit first in each frame";
        }
    }
}

namespace {

// A bonus that records how it was started and updated.
struct ProbeBonus : Bonus {
    // Starts and updates are counted apart, so a bonus started twice is not mistaken for one that
    // is merely updated.
    Player* startedWith = nullptr;
    int starts = 0, updates = 0;
    void StartBonus(Player* p) override {
        startedWith = p;
        ++starts;
    }
    void UpdateBonus() override { ++updates; }
};

}  // namespace

TEST(PickupsTest, ABonusBoxHandsARandomBonusToThePlayersManager) {
    RecordScene s;
    CountingTemplate effect("Sparkle");
    // Builds the bonus under the parent it is given and sets a local offset, so the test can tell
    // whether that offset survives being attached to the player.
    auto bonusTemplate = std::make_shared<engine::CodeTemplate>("Probe", [](engine::World& w, engine::Object* parent) {
        engine::Object* o = w.createObjectForBuilding("Probe", parent);
        o->transform().setLocalPosition({3, 4, 0});
        o->addComponent<ProbeBonus>();
        return o;
    });
    // A list with a single entry makes the random choice certain. The box is returned as a
    // reference because a used box is removed.
    auto box = [&](engine::Vec2 at, bool withBonus) {
        engine::Object* o = body(s.h, "Box", at);
        auto* b = o->addComponent<BonusObject>();
        b->TemplateEffect = effect.ref;
        if (withBonus) b->TemplateBonus = {bonusTemplate};
        return engine::Ref<engine::Object>(o);
    };
    // An enemy, and a player without a bonus manager, leave the box alone.
    body(s.h, "Enemy", {-200, 0}, "Enemy");
    auto forEnemy = box({-200, 0}, true);
    body(s.h, "Bare", {-100, 0}, "Player");
    auto forBare = box({-100, 0}, true);
    // The player with a manager gets the bonus as a child, started with the manager's player.
    engine::Object* player = body(s.h, "Player", {0, 0}, "Player");
    // The manager and the player component sit on one object but are linked by hand, before the
    // box that needs them is placed.
    auto* manager = player->addComponent<BonusManager>();
    auto* pc = player->addComponent<Player>();
    manager->player = pc;
    auto given = box({0, 0}, true);
    s.h.frames(2);
    EXPECT_TRUE(forEnemy);
    EXPECT_TRUE(forBare);
    EXPECT_FALSE(given);
    // Stops here unless exactly one bonus was handed over, as the next line reads the first entry.
    // The cast then gives access to the counters of the probe.
    ASSERT_EQ(manager->bonuses.size(), 1u);
    auto* probe = dynamic_cast<ProbeBonus*>(manager->bonuses[0].get());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->startedWith, pc);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_GE(probe->updates, 1) << "updated by the manager's frame tick";
    EXPECT_EQ(probe->object().transform().parent(), &player->transform());
    EXPECT_EQ(probe->object().transform().localPosition(), (engine::Vec3{3, 4, 0})) << "keeps its own offset";
    // One effect for three boxes: the two that were left alone played nothing.
    EXPECT_EQ(effect.count(), 1u);

    // An empty bonus list still plays the effect and goes; a removed bonus leaves the list.
    auto empty = box({0, 0}, false);
    s.h.world().destroy(&probe->object());
    s.h.frames(2);
    EXPECT_FALSE(empty);
    EXPECT_EQ(effect.count(), 2u);
    EXPECT_TRUE(manager->bonuses.empty());
}
