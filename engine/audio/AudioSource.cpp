/*
 * Ties one backend voice to a component's life: enabling may start it, while disabling or
 * destroying the component stops it. voice_ is the link between the calls; play() replaces it,
 * stop() clears it, and the volume and playing queries go through it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"

namespace engine {

AudioSource::~AudioSource() { stop(); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::warning(cat("Sound source on \"", object().path(), "\" is disabled and cannot play"));
        return;
    }
    // Stops before looking at the clip, so playing with the clip removed still silences the old
    // sound.
    stop();
    if (!clip) return;  // nothing to play: a source may be authored without a clip
    // std::clamp would pass NaN through, so a volume that is not finite plays as silence.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    voice_ = Audio::backend().play(*clip, loop, v);
}

void AudioSource::stop() {
    if (voice_) Audio::backend().stop(voice_);
    // Clearing the handle makes a repeated stop() harmless.
    voice_ = {};
}

bool AudioSource::isPlaying() const { return voice_ && Audio::backend().playing(voice_); }

void AudioSource::setVolume(float v) {
    // Stored even when nothing plays, so the next play() uses it. Infinity becomes 0, not 1.
    volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (voice_) Audio::backend().setVolume(voice_, volume);
}

void AudioSource::onEnable() {
    if (playOnCreation) play();
}

void AudioSource::onDisable() { stop(); }

void registerAudioComponents() {
    Registry::get()
        .component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnCreation", &AudioSource::playOnCreation)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

}  // namespace engine
