/*
 * Ties data names to the members of the spawn manager, its three settings records and the kill
 * counter, so that scene and template documents can fill them. One function describes the records
 * first, from the wave up to the level, and then the components whose fields hold them. A string
 * and a member pointer are the whole link: renaming a member in C++ leaves its data name as it is,
 * while changing a string cuts off the documents that use it.
 */
#include "level/LevelComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/Dialogs.h"
#include "ui/UIMenu.h"
#include "level/SeriesKills.h"
#include "level/SpawnManager.h"

namespace game {

void registerLevelComponents() {
    auto& r = engine::Registry::get();
    using W = SpawnManager::WaveSettings;
    using L = SpawnManager::LevelSettings;
    using O = SpawnManager::LevelSettingsOpenWorld;
    // NumberEnemiesWave is the wave's setting; numberEnemiesWave, which differs only in its first
    // letter, is the running count and is not offered to data.
    r.record<W>("SpawnManager.WaveSettings")
        .field("TemplateEnemis", &W::TemplateEnemis)
        .field("TemplateBoss", &W::TemplateBoss)
        .field("NumberEnemiesWave", &W::NumberEnemiesWave)
        .field("Cooldown", &W::Cooldown);
    // numberWave is both a setting and live state: NextWave() uses it as the index of the wave to
    // start and then adds one. Data that sets it to 2 makes the level begin with waveSettings[2],
    // the third wave.
    r.record<L>("SpawnManager.LevelSettings")
        .field("waveSettings", &L::waveSettings)
        .field("numberWave", &L::numberWave)
        .field("MaxEnemy", &L::MaxEnemy)
        .field("Bonuses", &L::Bonuses)
        .field("cooldownBonuses", &L::cooldownBonuses)
        .field("Garbage", &L::Garbage)
        .field("cooldownGarbage", &L::cooldownGarbage);
    // Here _waveSettings is a single record, not a list, and Gain is only a starting value, since
    // each boss placed in the open world adds 1 to it.
    r.record<O>("SpawnManager.LevelSettingsOpenWorld")
        .field("_waveSettings", &O::_waveSettings)
        .field("cooldownBoss", &O::cooldownBoss)
        .field("Bonuses", &O::Bonuses)
        .field("cooldownBonuses", &O::cooldownBonuses)
        .field("Garbage", &O::Garbage)
        .field("cooldownGarbage", &O::cooldownGarbage)
        .field("Gain", &O::Gain);

    // Cooldown, ResetTime and CooldownLevelSeriesKills are periods; the timers with a lower-case
    // first letter that run against them are left out.
    r.component<SpawnManager>("SpawnManager")
        .field("uIMenu", &SpawnManager::uIMenu)
        .field("dialogs", &SpawnManager::dialogs)
        .field("spawnMapX", &SpawnManager::spawnMapX)
        .field("keyTextWave", &SpawnManager::keyTextWave)
        .field("keyTextBoss", &SpawnManager::keyTextBoss)
        .field("keyOpenWorld", &SpawnManager::keyOpenWorld)
        .field("keyTextEndWave", &SpawnManager::keyTextEndWave)
        .field("UITextMassager", &SpawnManager::UITextMassager)
        .field("UIText", &SpawnManager::UIText)
        .field("UIStats", &SpawnManager::UIStats)
        .field("UIFinishText", &SpawnManager::UIFinishText)
        .field("UIFinishImage", &SpawnManager::UIFinishImage)
        .field("Defeat", &SpawnManager::Defeat)
        .field("Victory", &SpawnManager::Victory)
        .field("UIExp", &SpawnManager::UIExp)
        .field("UIExpLast", &SpawnManager::UIExpLast)
        .field("UIExpText", &SpawnManager::UIExpText)
        .field("audioSourceMassager", &SpawnManager::audioSourceMassager)
        .field("audioSourceMassager2", &SpawnManager::audioSourceMassager2)
        .field("audioClipEnemy", &SpawnManager::audioClipEnemy)
        .field("audioClipVictory", &SpawnManager::audioClipVictory)
        .field("audioClipDefeat", &SpawnManager::audioClipDefeat)
        .field("OpenWorld", &SpawnManager::OpenWorld)
        .field("levelOpenWorldSetting", &SpawnManager::levelOpenWorldSetting)
        .field("StartLevel", &SpawnManager::StartLevel)
        .field("NextLevel", &SpawnManager::NextLevel)
        .field("FiishLevel", &SpawnManager::FiishLevel)
        .field("WaveAnnounced", &SpawnManager::WaveAnnounced)
        .field("SeriesKillsShown", &SpawnManager::SeriesKillsShown)
        .field("BossFight", &SpawnManager::BossFight)
        .field("levelSettings", &SpawnManager::levelSettings)
        .field("Enemy", &SpawnManager::Enemy)
        .field("numberKills", &SpawnManager::numberKills)
        .field("Cooldown", &SpawnManager::Cooldown)
        .field("ResetTime", &SpawnManager::ResetTime)
        .field("_levelSeriesKills", &SpawnManager::_levelSeriesKills)
        .field("CooldownLevelSeriesKills", &SpawnManager::CooldownLevelSeriesKills)
        .field("imageText", &SpawnManager::imageText)
        .field("imageAnimator", &SpawnManager::imageAnimator)
        .field("spritesText", &SpawnManager::spritesText)
        .op("Pause", &SpawnManager::Pause)
        .op("Reload", &SpawnManager::Reload)
        .op("Next", &SpawnManager::Next);

    // These names repeat some of SpawnManager's, but they belong to separate members with their
    // own timers, so setting one component leaves the other alone.
    r.component<SeriesKills>("SeriesKills")
        .field("numberKills", &SeriesKills::numberKills)
        .field("Cooldown", &SeriesKills::Cooldown)
        .field("ResetTime", &SeriesKills::ResetTime)
        .field("imageText", &SeriesKills::imageText)
        .field("spritesText", &SeriesKills::spritesText);
}

}  // namespace game
