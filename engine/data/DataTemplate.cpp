/*
 * Turns template files into objects that can be spawned, and plugs that reading into the asset
 * system under the kind "template". A request goes from the registered loader to loadTemplateFile,
 * which compiles the file into a blueprint and wraps it; build then instantiates that blueprint on
 * each spawn. Two function-local statics are shared by nested reads: the stack of names being read
 * and the map of failures, which counts only while that stack is not empty.
 */
#include "engine/data/DataTemplate.h"

#include <filesystem>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Object* DataTemplate::build(World& world, Object* parent) const {
    if (!blueprint_->sceneLinks.empty() && !warned_) {
        // Spawned by itself, a template has no scene to find its links in.
        warned_ = true;
        const auto& l = blueprint_->sceneLinks.front();
        Log::warning(cat("Template \"", name_, "\" is spawned outside a scene: its ", blueprint_->sceneLinks.size(),
                         " link(s) to scene objects (first: field \"", l.name, "\") stay empty"));
    }
    auto objs = blueprint_->instantiate(world, parent);
    // The objects come back by node index, so the first entry of roots picks the one to return;
    // null means the blueprint made none.
    return objs.empty() ? nullptr : objs[static_cast<std::size_t>(blueprint_->roots.front())];
}

namespace detail {
std::vector<std::string>& templatesBeingRead() {
    static std::vector<std::string> names;
    return names;
}
// Templates that failed within the outermost template being read, with the reason: a
// broken one placed many times below it (in a diamond of instances) is read once, not
// once for every path to it.
std::map<std::string, std::string>& templatesFailedInThisRead() {
    static std::map<std::string, std::string> failed;
    return failed;
}
}  // namespace detail

std::shared_ptr<const DataTemplate> loadTemplateFile(const std::string& name, std::vector<std::string>* errors) {
    const std::string file = "templates/" + name + ".json";
    auto& reading = detail::templatesBeingRead();
    // An empty stack means this is the outermost read, so failures of an earlier one are dropped
    // and those files get read again.
    if (reading.empty()) detail::templatesFailedInThisRead().clear();
    reading.push_back(name);
    CompileResult r = compileFile(file, DocumentKind::Template);
    reading.pop_back();
    for (auto& e : r.errors) Log::error(e);
    if (errors) errors->insert(errors->end(), r.errors.begin(), r.errors.end());
    if (!r.ok()) return nullptr;
    return std::make_shared<DataTemplate>(name, r.blueprint);
}

void registerTemplateLoader() {
    Assets::registerLoader("template", [](const std::string& name, std::string& why) -> std::shared_ptr<void> {
        const std::string file = "templates/" + name + ".json";
        if (!std::filesystem::is_regular_file(Assets::path(file))) {
            why = "there is no " + file;
            return nullptr;
        }
        auto& failed = detail::templatesFailedInThisRead();
        // An outermost request skips the map, which may still hold entries from the previous read
        // until loadTemplateFile clears it.
        if (!detail::templatesBeingRead().empty())
            if (auto it = failed.find(name); it != failed.end()) {
                why = it->second;
                return nullptr;
            }
        std::vector<std::string> errors;
        auto t = loadTemplateFile(name, &errors);
        if (!t) {
            // The errors themselves were already logged by loadTemplateFile, so the reason carries
            // just their count, as in "templates/Bullet.json has 2 errors".
            why = file + " has " + std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors");
            if (!detail::templatesBeingRead().empty()) failed.emplace(name, why);
            return nullptr;
        }
        // The cast to the base comes before the pointer becomes void, because a void pointer may
        // only be cast back to the type it was made from.
        return std::const_pointer_cast<ObjectTemplate>(std::static_pointer_cast<const ObjectTemplate>(t));
    });
}

}  // namespace engine
