/*
 * Switches scenes by name in two stages: a request is only stored, and processPending later
 * carries it out through loadSceneNow. Builders registered in code are looked up before the source
 * is asked.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

SceneManager& SceneManager::get() { return World::get().scenes(); }

int SceneManager::buildIndexOf(const std::string& name) const {
    auto it = std::find(sceneList_.begin(), sceneList_.end(), name);
    return it == sceneList_.end() ? -1 : static_cast<int>(it - sceneList_.begin());
}

void SceneManager::registerScene(const std::string& name, SceneBuilder builder) {
    codeScenes_[name] = std::move(builder);
    if (buildIndexOf(name) < 0) sceneList_.push_back(name);
}

void SceneManager::loadScene(const std::string& name) { pending_ = name; }

void SceneManager::processPending() {
    if (pending_.empty()) return;
    std::string name;
    // Emptied before the load, so a request made while the scene is being built stays pending for
    // the next call.
    name.swap(pending_);
    loadSceneNow(name);
}

bool SceneManager::loadSceneNow(const std::string& name) {
    SceneBuilder build;
    if (auto it = codeScenes_.find(name); it != codeScenes_.end()) {
        build = it->second;
    } else if (source_) {
        build = source_->prepare(name);
    }
    if (!build) {
        Log::error(cat("Scene \"", name, "\" could not be loaded; the current scene stays"));
        return false;
    }
    world_.removeSceneObjects();
    // Set before build runs, so builders already see the new scene as active. A name outside the
    // scene list gets index 0.
    active_ = Scene{name, std::max(0, buildIndexOf(name))};
    build(world_);
    sceneLoaded_.raise(active_, LoadSceneMode::Single);
    return true;
}

}  // namespace engine
