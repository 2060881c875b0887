/*
 * Finds assets by kind and name through one shared store of loaders and loaded assets. load()
 * answers from the cache, or else runs the kind's loader and keeps what it returns; put() fills
 * the same cache directly, so such an asset needs no loader.
 */
#include "engine/core/Assets.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#ifndef GAME_ASSET_DIR
#define GAME_ASSET_DIR "assets"
#endif

namespace engine {

namespace {
struct Store {
    std::map<std::string, Assets::Loader> loaders;
    std::map<std::string, std::map<std::string, std::shared_ptr<void>>> cache;
};
Store& store() {
    // Built on first use, so a loader can be registered even during static initialisation.
    static Store s;
    return s;
}
}  // namespace

void Assets::registerLoader(const std::string& kind, Loader loader) { store().loaders[kind] = std::move(loader); }

bool Assets::hasKind(const std::string& kind) { return store().loaders.count(kind) > 0; }

std::shared_ptr<void> Assets::load(const std::string& kind, const std::string& name, std::string* error) {
    auto& s = store();
    // References into a std::map survive insertions, so bucket stays valid if a loader loads
    // further assets.
    auto& bucket = s.cache[kind];
    if (auto it = bucket.find(name); it != bucket.end()) return it->second;
    std::string why;
    std::shared_ptr<void> asset;
    auto l = s.loaders.find(kind);
    if (l == s.loaders.end()) why = "no loader for assets of kind \"" + kind + "\"";
    else asset = l->second(name, why);
    if (!asset) {
        if (why.empty()) why = "not found";
        Log::error(cat("Asset ", kind, " \"", name, "\" cannot be loaded: ", why));
        if (error) *error = why;
        // Failures are not cached: the next request runs the loader and logs again.
        return nullptr;
    }
    bucket[name] = asset;
    return asset;
}

void Assets::put(const std::string& kind, const std::string& name, std::shared_ptr<void> asset) {
    store().cache[kind][name] = std::move(asset);
}

// Assets still held elsewhere live on through their shared pointers.
void Assets::clearCache() { store().cache.clear(); }

std::string Assets::root() { return Application::setting("assets", GAME_ASSET_DIR); }

std::string Assets::path(const std::string& relative) { return root() + "/" + relative; }

}  // namespace engine
