/*
 * Gives actor tests a counting template, a catalogue item maker, a log recorder and a world with a
 * game manager. CountingTemplate's ref can go into an item, and items into the catalogue that
 * RecordScene hands to its manager. LogLines and RecordScene change shared logging state in their
 * constructors and undo it in their destructors, so their scope decides how long that lasts.
 */
#pragma once
// Small scene-building helpers shared by the actor tests.
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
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
    // Shared, so the builder function and copies of this struct all see one list.
    std::shared_ptr<std::vector<engine::Object*>> made = std::make_shared<std::vector<engine::Object*>>();
    engine::TemplateRef ref;

    explicit CountingTemplate(const std::string& name = "Shot") {
        // The lambda captures this pointer copy instead of `this`, so it stays valid if the
        // template outlives the struct.
        auto list = made;
        ref = std::make_shared<engine::CodeTemplate>(name, [list, name](engine::World& w, engine::Object* parent) {
            engine::Object* o = w.createObjectForBuilding(name, parent);
            list->push_back(o);
            return o;
        });
    }
    // Counts every object ever built; destroying one does not remove its entry.
    std::size_t count() const { return made->size(); }
};

// A catalogue item for tests.
inline game::GameManager::ItemPtr item(const std::string& key, game::TypeItem type, engine::TemplateRef tmpl,
                                       game::TypePurchase storage = game::TypePurchase::Dressed) {
    game::GameManager::Item::Fields f;
    f.name = key;
    f.key = key;
    f.type = type;
    f.storage = storage;
    f.tmpl = std::move(tmpl);
    return std::make_shared<game::GameManager::Item>(f);
}

// Every message logged while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    }
    // The listener captures `this`, so it must be gone before the object is.
    ~LogLines() { engine::Log::messageReceived().remove(this); }
    // Finds the first exact match, or -1; comparing two results tells which message came first.
    int indexOf(const std::string& line) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
};

// A headless world with a game manager, so that the progress record is real.
struct RecordScene {
    engine::testing::Harness h;
    game::GameManager* gm = nullptr;
    explicit RecordScene(float frameTime = 0.02f, game::GameManager::Catalogue catalogue = {}) : h(frameTime) {
        engine::Log::setConsoleOutput(false);
        engine::Object* o = h.world().createObjectForBuilding("GameManager");
        gm = o->addComponent<game::GameManager>();
        // Set before finishBuilding, so the catalogue is in place when the object is completed.
        gm->setCatalogue(std::move(catalogue));
        h.world().finishBuilding(o);
    }
    // This body runs before the member h is destroyed, so the console is already on while the
    // world is torn down.
    ~RecordScene() {
        engine::Log::setConsoleOutput(true);
    }
    game::GameManager::Data& data() { return gm->data(); }
};

}  // namespace actors_test
