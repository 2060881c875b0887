// Feeds arbitrary text to the scene and template loader with every component
// type of the game registered. A document is either refused with errors that
// name the file, or it builds into a world that then runs a few frames and is
// cleared again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/data/Blueprint.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"

namespace {

void checkRefusal(const engine::CompileResult& r, const std::string& file) {
    if (r.ok() != r.errors.empty()) std::abort();  // built, or refused with a reason
    for (const std::string& e : r.errors)
        if (e.rfind(file, 0) != 0) std::abort();  // every message names the file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::testing::Harness* harness = [] {
        engine::Log::setConsoleOutput(false);
        auto* h = new engine::testing::Harness;  // the world the data is read in, as in the game
        app::registerComponents();
        return h;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string sceneFile = "scenes/Fuzz.json";
    const engine::CompileResult scene = engine::compileDocument(sceneFile, text, engine::DocumentKind::Scene);
    checkRefusal(scene, sceneFile);
    const std::string templateFile = "templates/Fuzz.json";
    const engine::CompileResult tmpl = engine::compileDocument(templateFile, text, engine::DocumentKind::Template);
    checkRefusal(tmpl, templateFile);

    if (scene.ok()) {
        engine::buildScene(*scene.blueprint, harness->world());
        harness->frames(3);
        harness->world().clear();
    }
    if (tmpl.ok()) {
        tmpl.blueprint->instantiate(harness->world());
        harness->frames(1);
        harness->world().clear();
    }
    return 0;
}
