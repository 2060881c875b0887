// Weapon sounds.
#include "actors/WeaponParts.h"
#include "engine/audio/AudioSource.h"

namespace game {

// An absent source is skipped, so a weapon without a sound needs no check of its own.
void playSound(const SoundRef& source) {
    if (engine::AudioSource* s = source.get()) s->play();
}
void stopSound(const SoundRef& source) {
    if (engine::AudioSource* s = source.get()) s->stop();
}
// An absent source counts as not playing.
bool soundPlaying(const SoundRef& source) {
    const engine::AudioSource* s = source.get();
    return s && s->isPlaying();
}

}  // namespace game
