/*
 * Switches between two music objects and plays two short sounds in answer to a spawn manager's
 * notifications. The start hook subscribes three handlers under this component as the key and
 * keeps a reference to the manager, through which the destroy hook takes the same three off again.
 */
#include "presentation/LevelAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "level/SpawnManager.h"
#include "presentation/AudioSpeakers.h"

namespace game {

void LevelAudio::onStart() {
    // The boss music waits inactive; decoded now, its first bars do not stall the fight.
    if (engine::Object* b = bossMusic.get())
        if (AudioSpeakers* speakers = b->getComponent<AudioSpeakers>()) speakers->preload();
    SpawnManager* sm = SpawnManager::spawnManager();
    if (!sm) {
        engine::Log::warning(engine::cat(object().path(), ": LevelAudio: the scene has no spawn manager; only the level music plays"));
        return;
    }
    spawnManager_ = engine::Ref<SpawnManager>(sm);
    sm->WaveAnnounced.add(this, [this](int, int) { PlayWaveSound(); });
    sm->SeriesKillsShown.add(this, [this](int) { PlayStreakSound(); });
    sm->BossFight.add(this, [this](bool on) { BossFight(on); });
    // A fight that began before the subscription was announced unheard, so the present state is
    // applied by hand.
    BossFight(sm->BossAlive());
}

void LevelAudio::onDestroy() {
    // Null when onStart found no manager; nothing was subscribed then.
    if (SpawnManager* sm = spawnManager_.get()) {
        sm->WaveAnnounced.remove(this);
        sm->SeriesKillsShown.remove(this);
        sm->BossFight.remove(this);
    }
}

void LevelAudio::BossFight(bool on) {
    if (engine::Object* b = bossMusic.get()) b->setActive(on);
    if (engine::Object* m = music.get()) m->setActive(!on);
}

void LevelAudio::PlayWaveSound() {
    if (engine::AudioSource* s = waveSound.get()) s->play();
}

void LevelAudio::PlayStreakSound() {
    if (engine::AudioSource* s = streakSound.get()) s->play();
}

}  // namespace game
