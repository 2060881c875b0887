#pragma once
// Small scene-building helpers shared by the actor tests.
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

namespace actors_test {

// A template that makes an empty object and remembers where each copy went.
struct CountingTemplate {
    struct Spawned {
        engine::Vec3 position;
        float rotation;
    };
    std::shared_ptr<std::vector<engine::Object*>> made = std::make_shared<std::vector<engine::Object*>>();
    engine::TemplateRef ref;

    explicit CountingTemplate(std::string name = "Shot") {
        auto list = made;
        ref = std::make_shared<engine::CodeTemplate>(name, [list, name](engine::World& w, engine::Object* parent) {
            engine::Object* o = w.createObjectForBuilding(name, parent);
            list->push_back(o);
            return o;
        });
    }
    std::size_t count() const { return made->size(); }
};

// A headless world with a game manager, so that the progress record is real.
struct RecordScene {
    engine::testing::Harness h;
    game::GameManager* gm = nullptr;
    explicit RecordScene(float frameTime = 0.02f) : h(frameTime) {
        engine::Log::setConsoleOutput(false);
        gm = h.object("GameManager")->addComponent<game::GameManager>();
    }
    ~RecordScene() { engine::Log::setConsoleOutput(true); }
    game::GameManager::Data& data() { return gm->data(); }
};

}  // namespace actors_test
