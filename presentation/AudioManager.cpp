/*
 * Keeps a list of clip and holder-count pairs and answers whether one more holder may sound. The
 * lookup function creates the manager on first use, onCreate() claims the shared slot, and
 * onDestroy() gives it back. AddClip() and DeleteClip() move a clip's count between 0 and 1,
 * comparing clips by pointer. A scene load drops the whole list.
 */
#include "presentation/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace game {

AudioManager* AudioManager::audioManager() {
    if (AudioManager* m = slot_.get()) return m;
    engine::World* w = engine::World::current();
    if (!w) return nullptr;
    engine::Object* o = w->createObject("AudioManager");
    o->addComponent<AudioManager>();
    // Reads the slot again because onCreate() is what fills it.
    return slot_.get();
}

void AudioManager::onCreate() {
    if (AudioManager* other = slot_.get(world()); other && other != this) {
        // A scene that brings its own manager while one is alive: only this
        // component goes, the rest of its object stays with the scene.
        world().destroy(static_cast<engine::Component*>(this));
        return;
    }
    slot_.claim(this);
    registered_ = true;
    world().dontDestroyOnLoad(&object());
    world().scenes().sceneLoaded().add(this, &AudioManager::OnSceneLoaded);
}

void AudioManager::onDestroy() {
    // A duplicate turned away in onCreate() never claimed the slot or subscribed, so it has
    // nothing to undo here.
    if (!registered_) return;
    world().scenes().sceneLoaded().remove(this, &AudioManager::OnSceneLoaded);
    slot_.release(this);
}

void AudioManager::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) { audioClips_.clear(); }

// A refused call leaves the count alone. For one clip: the first call stores 1 and returns true, a
// second returns false, DeleteClip() brings it to 0, and the next call is admitted again.
bool AudioManager::AddClip(const std::shared_ptr<engine::AudioClip>& audioClip, int /*count*/) {
    auto it = std::find_if(audioClips_.begin(), audioClips_.end(), [&](const auto& e) { return e.first == audioClip; });
    if (it == audioClips_.end()) {
        audioClips_.emplace_back(audioClip, 1);
        return true;
    }
    if (it->second > 0) return false;
    it->second = 1;
    return true;
}

void AudioManager::DeleteClip(const std::shared_ptr<engine::AudioClip>& audioClip) {
    auto it = std::find_if(audioClips_.begin(), audioClips_.end(), [&](const auto& e) { return e.first == audioClip; });
    // The entry stays at 0 instead of being erased, which keeps the first-seen order; the check
    // stops the count from going below 0.
    if (it != audioClips_.end() && it->second > 0) --it->second;
}

std::vector<std::pair<std::string, int>> AudioManager::clipNames() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(audioClips_.size());
    for (const auto& [clip, count] : audioClips_) out.emplace_back(clip ? clip->name() : std::string("null"), count);
    return out;
}

}  // namespace game
