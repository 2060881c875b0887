#include "presentation/AudioEvent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "presentation/AudioManager.h"

namespace game {

void AudioEvent::onCreate() {
    engine::AudioSource* s = audioSource.get();
    if (!s || !s->clip) return;  // nothing to hold: a source without a clip is silent anyway
    AudioManager* m = AudioManager::audioManager();
    if (!m) return;
    held_ = s->clip;
    s->setEnabled(m->AddClip(held_, MaxCount));
}

void AudioEvent::onDisable() {
    if (!held_) return;
    if (AudioManager* m = AudioManager::existing()) m->DeleteClip(held_);
    held_.reset();
}

}  // namespace game
