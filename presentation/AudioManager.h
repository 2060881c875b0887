#pragma once
// The persistent registry of sound holders: per clip, how many sound objects
// hold it now. An AudioEvent asks it before its source may play, so that a burst
// of identical effects (ten explosions in one frame) is heard as one sound.
//
// One lives for the whole run, on a scene object that survives scene loads:
// the first request creates it when no scene brought one, and every scene load
// empties its counts. The interface manager's diagnostics list its entries.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

namespace engine {
class AudioClip;
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace game {

class AudioManager : public engine::Component {
public:
    using ClipCounts = std::vector<std::pair<std::shared_ptr<engine::AudioClip>, int>>;

    // The registered manager; when none is alive, a new scene object "AudioManager"
    // with one is made in the running world (null only without a world).
    static AudioManager* audioManager();
    // The registered manager, or null: for readers that must not create one.
    static AudioManager* existing() { return slot_.get(); }

    // Admits a holder of the clip when nobody holds it now. `count` takes no part.
    bool AddClip(const std::shared_ptr<engine::AudioClip>& audioClip, int count);
    // Releases a holder; a clip not held (or never seen) stays as it is.
    void DeleteClip(const std::shared_ptr<engine::AudioClip>& audioClip);
    // Holders per clip, in the order the clips were first seen since the last scene load.
    const ClipCounts& GetDictionaryAudioClips() const { return audioClips_; }
    // The same by clip name, for the diagnostics text.
    std::vector<std::pair<std::string, int>> clipNames() const;

    void onCreate() override;
    void onDestroy() override;

private:
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    ClipCounts audioClips_;
    bool registered_ = false;
    static constexpr engine::SingletonSlot<AudioManager> slot_{};
};

}  // namespace game
