// Drones in a running level: the spawn manager's wave brings a real enemy, the
// player's bonus manager starts drone bonuses from the game's templates, and the
// drones fly in, roam, pick the enemy, shadow it, shoot it, and end with their
// bonus or when shot down.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "actors/ActorComponents.h"
#include "actors/BonusManager.h"
#include "actors/Dron.h"
#include "actors/DronBonus.h"
#include "actors/Enemy.h"
#include "actors/Health.h"
#include "actors/LookAt.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneData.h"
#include "engine/physics/PhysicsData.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "presentation/PresentationComponents.h"

namespace {

using namespace level_test;
using game::BonusManager;
using game::Dron;
using game::DronBonus;

engine::TemplateRef tmpl(const std::string& name) {
    auto t = engine::Assets::get<const engine::ObjectTemplate>("template", name);
    EXPECT_TRUE(t) << name;
    return t;
}

// A level of one wave of two scouts from the game's template, one at a time, a player with
// health and a bonus manager, on the headless platform with sound.
struct DronLevel {
    bool ok = false;
    LevelScene s;
    BonusManager* manager = nullptr;
    game::Health* playerHealth = nullptr;

    DronLevel() {
        engine::Application::setHeadless(true);
        engine::PlatformOptions po;
        po.headless = true;
        po.width = 480;
        po.height = 270;
        ok = engine::Platform::init(po);
        engine::Audio::start(true);
        engine::registerDataComponents();
        engine::registerAudioComponents();
        engine::registerRenderComponents();
        engine::registerPhysicsComponents();
        engine::registerUiComponents();
        game::registerActorComponents();
        game::registerSoundComponents();
        engine::Random::seed(5);
        s.build([&](SpawnManager& m) {
            SpawnManager::LevelSettings l;
            SpawnManager::WaveSettings w;
            w.TemplateEnemis = {tmpl("EnemyScout")};
            w.NumberEnemiesWave = 3;  // the boss slot (empty here) and two scouts, one at a time
            w.Cooldown = 0.1f;
            l.waveSettings = {w};
            l.MaxEnemy = 1;
            l.cooldownBonuses = l.cooldownGarbage = 1000;
            m.levelSettings = {l};
        });
        engine::Object* p = s.player;
        p->transform().setPosition({0, -80, 0});
        playerHealth = p->addComponent<game::Health>();
        playerHealth->hero = game::heroes::Player;
        playerHealth->_health = playerHealth->_maxhealth = 100;
        auto* pc = p->getComponent<game::Player>();
        pc->health = playerHealth;
        manager = p->addComponent<BonusManager>();
        manager->player = pc;
    }
    ~DronLevel() {
        s.h.world().clear();
        engine::Audio::shutdown();
        engine::Platform::shutdown();
    }
    DronBonus* addBonus(const std::string& name) {
        const std::size_t before = manager->bonuses.size();
        manager->AddBonusTemplate(tmpl(name));
        EXPECT_EQ(manager->bonuses.size(), before + 1) << name;
        return dynamic_cast<DronBonus*>(manager->bonuses.back().get());
    }
    // The wave's scout once it has flown in, held in place with its guns quiet.
    game::Enemy* heldEnemy() {
        game::Enemy* e = nullptr;
        EXPECT_TRUE(s.runUntil([&] {
            for (auto& o : s.sm->Enemy)
                if (o)
                    if (auto* c = o->getComponent<game::Enemy>(); c && !c->start) e = c;
            return e != nullptr;
        }));
        if (e) {
            e->speed = 0;
            e->CooldownAttack = 1000;
        }
        return e;
    }
};

}  // namespace

TEST(DronScene, ADroneFliesInPicksTheEnemyShadowsAndShootsIt) {
    DronLevel L;
    ASSERT_TRUE(L.ok);
    // Started before the wave is announced: no enemy to pick yet.
    DronBonus* bonus = L.addBonus("BonusDron");
    ASSERT_TRUE(bonus && bonus->dron);
    engine::Ref<Dron> dron = bonus->dron;
    engine::Ref<engine::Object> bonusObject(&bonus->object());
    const engine::Vec3 at = dron->object().transform().position();
    EXPECT_FLOAT_EQ(at.y, -175) << "below the bottom edge of 480 x 270";
    EXPECT_GE(at.x, -240);
    EXPECT_LT(at.x, 240);
    EXPECT_EQ(dron->hero.get(), L.manager->player.get());
    EXPECT_EQ(dron->_playerTransform.get(), L.s.player);

    // It flies up toward a roam goal in the upper half while the announcement runs,
    // asking for a target that is not there yet.
    bool targetWithoutEnemy = false;
    ASSERT_TRUE(L.s.runUntil([&] {
        if (dron->transformEnemyAttack && L.s.sm->Enemy.empty()) targetWithoutEnemy = true;
        return !L.s.sm->Enemy.empty();
    }));
    EXPECT_FALSE(targetWithoutEnemy);
    EXPECT_GE(dron->point.y, 0);
    EXPECT_GT(dron->object().transform().position().y, -175 + 50) << "on its way up";

    game::Enemy* enemy = L.heldEnemy();
    ASSERT_TRUE(enemy);
    engine::Ref<engine::Object> enemyObject(&enemy->object());
    L.s.h.frames(2);
    EXPECT_EQ(dron->transformEnemyAttack.get(), enemyObject.get());
    EXPECT_EQ(dron->lookAt->TransformGoal.get(), enemyObject.get()) << "its guns turn toward the target";

    // Shadowing: toward twice the enemy's x, holding a height in the lower half of its box
    // (or the centre line when it is above it).
    game::Health* enemyHealth = enemy->Health();
    const int full = enemyHealth->health();
    const float ex = enemy->object().transform().position().x;
    L.s.h.seconds(4);
    const engine::Vec3 d = dron->object().transform().position();
    if (enemyObject) {
        EXPECT_LE(d.y, 0.5);
        EXPECT_GE(d.y, -95.5);
        EXPECT_NEAR(d.x, 2 * ex, 25) << "on its way to the lead point";
    }
    // Its bursts hurt the enemy.
    ASSERT_TRUE(L.s.runUntil([&] { return !enemyObject || enemyHealth->health() < full; }, 12));

    // The timed bonus of 20 s kills its drone when it runs out and leaves the bar.
    ASSERT_TRUE(L.s.runUntil([&] { return !bonusObject; }, 25));
    L.s.h.frames(2);
    EXPECT_TRUE(L.manager->bonuses.empty());
    EXPECT_TRUE(L.s.runUntil([&] { return !dron; }, 1)) << "its death ends it after the health's time";
}

TEST(DronScene, TargetsGoingAwayAndDronesDyingFirstAreTakenInStride) {
    DronLevel L;
    ASSERT_TRUE(L.ok);
    game::Enemy* enemy = L.heldEnemy();
    ASSERT_TRUE(enemy);
    DronBonus* passive = L.addBonus("BonusDronPassive");
    DronBonus* timed = L.addBonus("BonusDron");
    ASSERT_TRUE(passive && timed);
    engine::Ref<Dron> keeps = passive->dron, falls = timed->dron;
    engine::Ref<engine::Object> passiveObject(&passive->object()), timedObject(&timed->object());
    L.s.h.frames(2);
    ASSERT_TRUE(keeps->transformEnemyAttack);

    // The target removed: the drones roam again and keep asking, with nothing to find.
    L.s.h.world().destroy(&enemy->object());
    L.s.h.frames(2);
    EXPECT_FALSE(keeps->transformEnemyAttack);
    EXPECT_FALSE(falls->transformEnemyAttack);
    // ...until the wave's second scout arrives, which they pick up.
    ASSERT_TRUE(L.s.runUntil([&] { return keeps->transformEnemyAttack && falls->transformEnemyAttack; }, 5));
    EXPECT_NE(keeps->transformEnemyAttack.get(), nullptr);
    for (auto& o : L.s.sm->Enemy)
        if (o) o->getComponent<game::Enemy>()->CooldownAttack = 1000;

    // The timed drone is shot down first: its bonus still runs out, alone.
    falls->Health()->setHealth(0);
    L.s.h.seconds(1);
    EXPECT_FALSE(falls);
    EXPECT_TRUE(timedObject);
    ASSERT_TRUE(L.s.runUntil([&] { return !timedObject; }, 21));

    // The passive drone outlives any duration and goes only when shot down by enemy fire.
    L.s.h.seconds(5);
    ASSERT_TRUE(keeps);
    EXPECT_TRUE(passiveObject);
    EXPECT_FLOAT_EQ(passive->_duration, 0);
    int shots = 0;
    ASSERT_TRUE(L.s.runUntil([&] {
        if (keeps && keeps->Health()->health() > 0) {
            L.s.h.world().spawn(*tmpl("BulletEnemy"), keeps->object().transform().position());
            ++shots;
        }
        return !keeps;
    }, 5));
    EXPECT_GE(shots, 40 / 6);
    EXPECT_TRUE(passiveObject) << "the passive bonus stays in the bar";
}
