#pragma once
// Assets by name. Each service registers a loader for its kind ("sprite",
// "sheet", "sound", "video", "animator", "font", "template", ...); an asset is
// loaded on first request and kept for the run.
//
//   Assets::registerLoader("sound", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {...});
//   std::shared_ptr<Sound> s = Assets::get<Sound>("sound", "shot");
//
// The loaders and the cache are process-wide: assets are read-only once loaded, so
// worlds share them (made on one thread; loaders are registered at start-up).
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Assets {
public:
    // Returns the asset, or null with `error` set to what went wrong.
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

    static void registerLoader(const std::string& kind, Loader loader);
    static bool hasKind(const std::string& kind);

    // Null (and an error line in the log, naming kind and name) when it cannot be loaded.
    static std::shared_ptr<void> load(const std::string& kind, const std::string& name, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> get(const std::string& kind, const std::string& name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(load(kind, name, error));
    }
    // Stores an asset made in code under a name (tests, generated textures).
    static void put(const std::string& kind, const std::string& name, std::shared_ptr<void> asset);
    static void clearCache();

    // The folder holding assets/: the "assets" setting, else the source tree's assets folder.
    static std::string root();
    static std::string path(const std::string& relative);  // root() + "/" + relative
};

}  // namespace engine
