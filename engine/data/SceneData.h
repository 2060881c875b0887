#pragma once
// Scenes from data: assets/scenes/NAME.json, and the list of the game's scenes
// in assets/scenes.json: {"scenes": ["StartScane", "MainMenu", ...]} (a scene's
// build index is its place in the list).
//
//   registerDataComponents();                 // the "template" asset kind
//   scenes.setSceneList(readSceneList());
//   scenes.setSource(std::make_shared<JsonSceneSource>());
//
// A scene file with any error is not loaded: every error is logged and the
// current scene stays.
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/data/Blueprint.h"

namespace engine {

class JsonSceneSource : public SceneSource {
public:
    SceneBuilder prepare(const std::string& name) override;
    // The errors of the last prepare() (also in the log).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }

private:
    std::vector<std::string> lastErrors_;
};

// Builds a checked scene into the world (steps 2 to 4 of Blueprint.h).
void buildScene(const Blueprint& scene, World& world);

// The scene names of assets/scenes.json; problems go to `errors` (and the log).
std::vector<std::string> readSceneList(std::vector<std::string>* errors = nullptr);

// The data service's start-up: registers the "template" asset loader.
void registerDataComponents();
void registerTemplateLoader();

}  // namespace engine
