#include "presentation/AudioSpeakers.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

void AudioSpeakers::onStart() {
    // The speakers choose what comes next; a looping source would never end.
    if (engine::AudioSource* s = audioSource.get()) s->loop = false;
    preload();
}

void AudioSpeakers::preload() {
    for (const auto& c : audioClips)
        if (c) c->preload();
}

void AudioSpeakers::lateUpdate() {
    engine::AudioSource* s = audioSource.get();
    if (!s || s->isPlaying()) return;
    NextAudioClip();
}

void AudioSpeakers::NextAudioClip() {
    engine::AudioSource* s = audioSource.get();
    if (!s || audioClips.empty()) {
        if (!reported_)
            engine::Log::error(engine::cat(object().path(), ": AudioSpeakers: ",
                                           s ? "audioClips is empty" : "no audioSource", "; nothing plays"));
        reported_ = true;
        return;
    }
    const int n = static_cast<int>(audioClips.size());
    if (RandomClip) {
        indexClip = engine::Random::range(0, n);
    } else {
        indexClip = indexClip + 1;
        if (indexClip >= n) indexClip = 0;
    }
    if (indexClip < 0) indexClip = 0;
    s->clip = audioClips[static_cast<std::size_t>(indexClip)];
    // A list of one clip loops it in the mixer: a restart from the frame tick
    // would leave a frame and a mixer buffer of silence, a stumble in the beat.
    s->loop = n == 1;
    if (s->isActiveAndEnabled()) s->play();
}

}  // namespace game
