#pragma once
// Keeps a sound source playing from a list of clips, one after another, in
// random order or in list order: the music of a scene. Whenever the source
// stops (its clip ended, or something stopped it), the next frame starts the
// next clip. In list order the first clip played is the second of the list,
// and the first follows the last. A list of one clip plays it as a seamless
// loop, which is heard as the same clip again and again without a gap.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class AudioSpeakers : public engine::Component {
public:
    // Authored values.
    bool RandomClip = true;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;  // at least one
    // Run time.
    int indexClip = 0;

    // Chooses the next clip and plays it.
    void NextAudioClip();
    // Decodes every clip of the list for the mixer now (a minute of music takes
    // tens of milliseconds), so that no clip stalls a frame when it starts.
    void preload();

    void onStart() override;
    void lateUpdate() override;

private:
    bool reported_ = false;  // an unusable list is said once
};

}  // namespace game
