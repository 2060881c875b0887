// The wave and level records: timers and budgets that say whether a spawn or a
// drop is due and which template it is. They never place anything.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "level/SpawnManager.h"

namespace game {

namespace {

using engine::TemplateRef;

// Gives null for an empty list, so callers must expect null. The index relies on range leaving out
// its upper bound: for three templates it asks range(0, 3) and needs 0, 1 or 2.
TemplateRef pick(const SpawnManager::TemplateList& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(list.size())))];
}

// An index outside the list gives null. The negative test comes before the cast, since -1 as a
// size_t would be a huge index.
TemplateRef at(const SpawnManager::TemplateList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

// A drop timer: fires when the accumulated time passes the period; the overshoot is dropped.
TemplateRef drop(float& timer, float period, const SpawnManager::TemplateList& list, float frameTime) {
    timer += frameTime;
    // The timer must pass the period, not just reach it: with a period of 1 and frames of 0.25,
    // the fourth frame brings it to exactly 1.0 and gives nothing, the fifth to 1.25 and fires.
    // The timer restarts even if the list turns out to be empty.
    if (timer > period) {
        timer = 0;
        return pick(list);
    }
    return nullptr;
}

}  // namespace

// --- one wave ---------------------------------------------------------------------

TemplateRef SpawnManager::WaveSettings::SpawnBoss() {
    // A boss counts among the wave's spawned enemies, like those of SpawnEnemy. A wave without a
    // boss leaves the count alone.
    if (TemplateBoss) ++spawnedEnemies;
    return TemplateBoss;
}

TemplateRef SpawnManager::WaveSettings::GetEnemy() const { return pick(TemplateEnemis); }
TemplateRef SpawnManager::WaveSettings::GetEnemy(int index) const { return at(TemplateEnemis, index); }

TemplateRef SpawnManager::WaveSettings::SpawnEnemy() { return SpawnEnemy(engine::Time::deltaTime()); }

TemplateRef SpawnManager::WaveSettings::SpawnEnemy(float frameTime) {
    // Asked before the timer moves, so a stopped wave gathers no time and hands out nothing more.
    if (StopWave()) return nullptr;
    cooldownTime += frameTime;
    if (cooldownTime > Cooldown) {
        cooldownTime = 0;
        // Counted before the template is picked, so a due spawn is used up even when the enemy
        // list is empty and null comes back.
        ++spawnedEnemies;
        return GetEnemy();
    }
    return nullptr;
}

// --- one level ----------------------------------------------------------------------

void SpawnManager::LevelSettings::NextWave() {
    if (finish) return;
    if (numberWave < 0 || numberWave >= static_cast<int>(waveSettings.size())) {
        finish = true;  // nothing left to start (an empty wave list)
        return;
    }
    // current_ is the index of the running wave, while numberWave moves one ahead and so also
    // serves as its number counted from 1. With three waves the first call leaves 0 and 1, the
    // third 2 and 3.
    current_ = numberWave;
    ++numberWave;
    // Set as the last wave starts, not when it is beaten. A caller must therefore also wait for
    // Stop and for the enemies to be gone before it ends the level.
    if (numberWave >= static_cast<int>(waveSettings.size())) finish = true;
}

bool SpawnManager::LevelSettings::Stop() const {
    // Before the first NextWave, or with an empty wave list, there may be no current wave; that
    // counts as not stopped.
    const WaveSettings* w = currentWave();
    return w && w->StopWave();
}

TemplateRef SpawnManager::LevelSettings::SpawnEnemy() { return SpawnEnemy(engine::Time::deltaTime()); }
TemplateRef SpawnManager::LevelSettings::SpawnEnemy(float frameTime) {
    WaveSettings* w = currentWave();
    return w ? w->SpawnEnemy(frameTime) : nullptr;
}

TemplateRef SpawnManager::LevelSettings::SpawnBonus() { return SpawnBonus(engine::Time::deltaTime()); }
TemplateRef SpawnManager::LevelSettings::SpawnBonus(float frameTime) {
    // Bonuses and garbage each have their own timer and period, so a drop of one never delays the
    // other.
    return drop(bonusTimer, cooldownBonuses, Bonuses, frameTime);
}
TemplateRef SpawnManager::LevelSettings::GetBonus() const { return pick(Bonuses); }
TemplateRef SpawnManager::LevelSettings::GetBonus(int index) const { return at(Bonuses, index); }

TemplateRef SpawnManager::LevelSettings::SpawnGarbage() { return SpawnGarbage(engine::Time::deltaTime()); }
TemplateRef SpawnManager::LevelSettings::SpawnGarbage(float frameTime) {
    return drop(garbageTimer, cooldownGarbage, Garbage, frameTime);
}
TemplateRef SpawnManager::LevelSettings::GetGarbage() const { return pick(Garbage); }
TemplateRef SpawnManager::LevelSettings::GetGarbage(int index) const { return at(Garbage, index); }

// --- the open world -------------------------------------------------------------------

TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnBoss() { return SpawnBoss(engine::Time::deltaTime()); }
// The open world's boss comes by a timer of its own, again and again, where a level's wave hands
// out its boss on request.
TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnBoss(float frameTime) {
    bossTimer += frameTime;
    if (bossTimer > cooldownBoss) {
        bossTimer = 0;
        ++_waveSettings.spawnedEnemies;
        return _waveSettings.TemplateBoss;
    }
    return nullptr;
}

TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnBonus() { return SpawnBonus(engine::Time::deltaTime()); }
TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnBonus(float frameTime) {
    return drop(bonusTimer, cooldownBonuses, Bonuses, frameTime);
}
TemplateRef SpawnManager::LevelSettingsOpenWorld::GetBonus() const { return pick(Bonuses); }
TemplateRef SpawnManager::LevelSettingsOpenWorld::GetBonus(int index) const { return at(Bonuses, index); }

TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnGarbage() { return SpawnGarbage(engine::Time::deltaTime()); }
TemplateRef SpawnManager::LevelSettingsOpenWorld::SpawnGarbage(float frameTime) {
    return drop(garbageTimer, cooldownGarbage, Garbage, frameTime);
}
TemplateRef SpawnManager::LevelSettingsOpenWorld::GetGarbage() const { return pick(Garbage); }
TemplateRef SpawnManager::LevelSettingsOpenWorld::GetGarbage(int index) const { return at(Garbage, index); }

}  // namespace game
