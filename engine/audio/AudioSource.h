#pragma once
// A sound source on a scene object: plays its clip, once or looping, at its
// volume (times the listener volume).
//
// With play-on-creation set, the source plays each time it becomes enabled,
// which includes its creation. Disabling the source (or its object) stops it,
// and a disabled source refuses to play. Playing again restarts the clip.
// Changes to `volume` take effect at the next play() or through setVolume().
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    // Authored values.
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool playOnCreation = true;

    void play();
    void stop();
    // Playing its clip: with a device, until the mixer has finished it; without
    // one, for the clip's length in unscaled time (always, when looping).
    bool isPlaying() const;
    void setVolume(float v);

    void onEnable() override;
    void onDisable() override;

private:
    Voice voice_;
};

// Registers the audio components with the data registry (engine/data/Registry.h).
void registerAudioComponents();

}  // namespace engine
