#pragma once
// Scenes by name. A load is carried out at the end of the frame: the current
// scene's objects go (those marked to survive stay), the new scene is built and
// the scene-loaded notification is raised with its name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class World;

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool valid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects into the world.
using SceneBuilder = std::function<void(World&)>;

// Where scene content comes from. prepare() reads and checks a scene; when it
// returns an empty builder the load fails and the current scene stays.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual SceneBuilder prepare(const std::string& name) = 0;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    static SceneManager& get();

    // The game's scenes in order; a scene's build index is its place here.
    void setSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    int buildIndexOf(const std::string& name) const;

    // Scenes built in code; they take precedence over the source.
    void registerScene(const std::string& name, SceneBuilder builder);
    void setSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }

    // Asks for a scene; it is loaded at the end of the frame. The last request of a frame wins.
    void loadScene(const std::string& name);
    // Loads at once (start-up and tests). False when the scene cannot be built.
    bool loadSceneNow(const std::string& name);
    bool loadPending() const { return !pending_.empty(); }

    const Scene& activeScene() const { return active_; }
    Event<const Scene&, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }

    void processPending();

private:
    World& world_;
    std::vector<std::string> sceneList_;
    std::map<std::string, SceneBuilder> codeScenes_;
    std::shared_ptr<SceneSource> source_;
    std::string pending_;
    Scene active_;
    Event<const Scene&, LoadSceneMode> sceneLoaded_;
};

}  // namespace engine
