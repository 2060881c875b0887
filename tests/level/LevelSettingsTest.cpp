// Wave and level records: budgets with and without a boss, the spawn pace,
// drop timers at period 0, while paused and on overshoot, and the wave order.
#include <gtest/gtest.h>

#include "engine/core/ObjectTemplate.h"
#include "level/SpawnManager.h"

namespace {

using game::SpawnManager;

engine::TemplateRef tmpl(const std::string& name) {
    return std::make_shared<engine::CodeTemplate>(name, [](engine::World&, engine::Object*) { return nullptr; });
}

SpawnManager::WaveSettings wave(int budget, bool boss, float cooldown = 0.5f) {
    SpawnManager::WaveSettings w;
    w.TemplateEnemis = {tmpl("A"), tmpl("B")};
    if (boss) w.TemplateBoss = tmpl("Boss");
    w.NumberEnemiesWave = budget;
    w.Cooldown = cooldown;
    return w;
}

// Regular enemies a wave yields after its boss slot has been taken, frames of 1 s.
int regularSpawns(SpawnManager::WaveSettings& w, int frames = 100) {
    int n = 0;
    for (int i = 0; i < frames; ++i)
        if (w.SpawnEnemy(1.0f)) ++n;
    return n;
}

TEST(WaveSettings, BudgetCountsTheBossSlotOnlyWhenThereIsABoss) {
    struct Case {
        int budget;
        bool boss;
        int regular;
    } cases[] = {
        {1, false, 1},  // no boss: the whole budget is regular enemies
        {1, true, 0},   // the boss takes the only unit
        {3, true, 2},
        {3, false, 3},
        {5, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << " boss " << c.boss);
        auto w = wave(c.budget, c.boss);
        EXPECT_EQ(static_cast<bool>(w.SpawnBoss()), c.boss);
        EXPECT_EQ(w.GetSpawnNumberEnemiesWave(), c.boss ? 1 : 0);
        EXPECT_EQ(regularSpawns(w), c.regular);
        EXPECT_TRUE(w.StopWave());
        EXPECT_EQ(w.GetSpawnNumberEnemiesWave(), c.budget);
    }
}

TEST(WaveSettings, BudgetZeroNeverStops) {
    auto w = wave(0, false, 0.5f);
    EXPECT_EQ(regularSpawns(w, 1000), 1000);
    EXPECT_FALSE(w.StopWave());
}

TEST(WaveSettings, PaceIsStrictlyGreaterAndTheTimerStandsStillOnceUsedUp) {
    auto w = wave(2, false, 1.0f);
    EXPECT_FALSE(w.SpawnEnemy(0.5f));
    EXPECT_FALSE(w.SpawnEnemy(0.5f));  // exactly the period: not yet
    EXPECT_TRUE(w.SpawnEnemy(0.01f));
    EXPECT_FLOAT_EQ(w.cooldownTime, 0);
    EXPECT_TRUE(w.SpawnEnemy(5.0f));  // overshoot: one template, the excess dropped
    EXPECT_FLOAT_EQ(w.cooldownTime, 0);
    EXPECT_TRUE(w.StopWave());
    EXPECT_FALSE(w.SpawnEnemy(5.0f));
    EXPECT_FLOAT_EQ(w.cooldownTime, 0);  // no advance once used up
}

TEST(LevelSettings, DropTimersAtPeriodZeroWhilePausedAndOnOvershoot) {
    SpawnManager::LevelSettings l;
    l.Bonuses = {tmpl("Bonus")};
    l.Garbage = {tmpl("Rock"), tmpl("Plate")};
    l.cooldownBonuses = 0;
    l.cooldownGarbage = 2;
    // Period 0 fires in every frame in which time passes, never while paused.
    EXPECT_FALSE(l.SpawnBonus(0.0f));
    EXPECT_TRUE(l.SpawnBonus(0.001f));
    EXPECT_TRUE(l.SpawnBonus(0.001f));
    EXPECT_FALSE(l.SpawnBonus(0.0f));
    // Overshoot yields one template and drops the excess.
    EXPECT_FALSE(l.SpawnGarbage(1.5f));
    EXPECT_TRUE(l.SpawnGarbage(10.0f));
    EXPECT_FLOAT_EQ(l.garbageTimer, 0);
    EXPECT_FALSE(l.SpawnGarbage(1.9f));
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(l.SpawnGarbage(0.0f));  // paused
    EXPECT_FLOAT_EQ(l.garbageTimer, 1.9f);
    EXPECT_EQ(l.GetGarbage(1)->name(), "Plate");
    EXPECT_FALSE(l.GetGarbage(2));
}

TEST(LevelSettings, WavesAdvanceOnlyForward) {
    SpawnManager::LevelSettings l;
    l.waveSettings = {wave(2, false), wave(3, false), wave(4, true)};
    EXPECT_EQ(l.currentWave(), nullptr);
    EXPECT_FALSE(l.Stop());
    EXPECT_FALSE(l.SpawnEnemy(1.0f));  // nothing before the first wave
    const bool expectedNext[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.GetNextWave(), expectedNext[i]) << "before start " << i + 1;
        EXPECT_FALSE(l.Finish());
        l.NextWave();
        EXPECT_EQ(l.GetNumberWave(), i + 1);
        EXPECT_EQ(l.currentWave(), &l.waveSettings[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(l.Finish());  // set as soon as the last wave has started
    l.NextWave();
    EXPECT_EQ(l.GetNumberWave(), 3);
    EXPECT_EQ(l.currentWave(), &l.waveSettings[2]);
    // Stop() follows the current wave's budget.
    l.currentWave()->SpawnBoss();
    EXPECT_FALSE(l.Stop());
    for (int i = 0; i < 3; ++i) l.SpawnEnemy(1.0f);
    EXPECT_TRUE(l.Stop());
}

TEST(LevelSettingsOpenWorld, BossTimerCountsASpawnAndMayBeEmpty) {
    SpawnManager::LevelSettingsOpenWorld o;
    o._waveSettings = wave(0, true);
    o.cooldownBoss = 10;
    EXPECT_FALSE(o.SpawnBoss(10.0f));
    auto b = o.SpawnBoss(0.5f);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "Boss");
    EXPECT_EQ(o._waveSettings.spawnedEnemies, 1);
    o._waveSettings.TemplateBoss = nullptr;
    EXPECT_FALSE(o.SpawnBoss(11.0f));  // due, but no boss is set
    EXPECT_EQ(o._waveSettings.spawnedEnemies, 2);
    EXPECT_FLOAT_EQ(o.bossTimer, 0);
    EXPECT_FLOAT_EQ(o.Gain, 1);
}

}  // namespace
