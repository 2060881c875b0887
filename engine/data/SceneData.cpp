/*
 * Turns scene files into builders that fill a world, and reads the list of scene names. Compiling
 * happens in prepare(), so errors in the data surface before any world is touched; the returned
 * builder only instantiates the compiled blueprint.
 */
#include "engine/data/SceneData.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void buildScene(const Blueprint& scene, World& world) {
    // All objects exist before the first root is finished, so hooks run against a complete scene.
    auto objs = scene.instantiate(world, nullptr);
    std::vector<Ref<Object>> roots;
    for (int r : scene.roots) roots.emplace_back(objs[static_cast<std::size_t>(r)]);
    // A creation hook may remove a later root at once; the handles notice.
    for (auto& r : roots)
        if (Object* o = r.get()) world.finishBuilding(o);
}

SceneBuilder JsonSceneSource::prepare(const std::string& name) {
    CompileResult r = compileFile("scenes/" + name + ".json", DocumentKind::Scene);
    lastErrors_ = r.errors;
    for (auto& e : r.errors) Log::error(e);
    // An empty builder signals failure; callers must test it before calling.
    if (!r.ok()) return {};
    return [bp = r.blueprint](World& world) { buildScene(*bp, world); };
}

std::vector<std::string> readSceneList(std::vector<std::string>* errors) {
    const std::string file = "scenes.json";
    std::vector<std::string> names, problems;
    const FileRead read = readWholeFile(Assets::path(file));
    if (!read) {
        problems.push_back(read.error(file));
    } else {
        try {
            // The last two flags make bad input throw, which the catch below turns into a problem,
            // and let the file contain comments.
            const Json doc = Json::parse(read.bytes, nullptr, true, true);
            auto list = doc.is_object() ? doc.find("scenes") : doc.end();
            if (!doc.is_object() || list == doc.end() || !list->is_array()) {
                problems.push_back(file + ": expected {\"scenes\": [\"NAME\", ...]}");
            } else {
                // A bad entry does not discard the rest: ["A", 3, "B"] yields A and B plus one
                // problem for scenes[1].
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const Json& n = (*list)[i];
                    if (n.is_string()) names.push_back(n.get<std::string>());
                    else problems.push_back(file + ": field \"scenes[" + std::to_string(i) + "]\": expected a scene name, got " + n.dump());
                }
            }
        } catch (const Json::exception& e) {
            problems.push_back(file + ": not valid JSON: " + e.what());
        }
    }
    for (auto& p : problems) Log::error(p);
    // Appends, so problems the caller has already gathered stay.
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    return names;
}

void registerDataComponents() { registerTemplateLoader(); }

}  // namespace engine
