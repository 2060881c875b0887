/*
 * Derives the assets folder from the running program's path and stores it as the "assets" setting
 * unless one is there already, so it has to run after the settings file and the command line are
 * applied.
 */
#include "app/InstallLayout.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

// The assets' folder relative to the program's, as the install lays them out.
#ifndef GAME_INSTALLED_ASSETS
#define GAME_INSTALLED_ASSETS "../share/convict-wing/assets"
#endif

namespace app {

namespace fs = std::filesystem;

std::optional<std::string> installedAssetFolder(const std::string& executable) {
    std::error_code ec;
    // With the default relative path, /opt/bin/game gives /opt/share/convict-wing/assets; the ".."
    // is resolved in the text alone, without following links.
    const fs::path folder = (fs::path(executable).parent_path() / GAME_INSTALLED_ASSETS).lexically_normal();
    if (!fs::is_regular_file(folder / "scenes.json", ec)) return std::nullopt;
    return folder.string();
}

std::optional<std::string> runningExecutable() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;  // the page's assets are packed at a fixed place
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc the caller keeps the assets root it had.
    if (ec || self.empty()) return std::nullopt;
    return self.string();
#endif
}

void chooseAssetFolder() {
    using engine::Application;
    if (!Application::setting("assets")) {
        if (const auto exe = runningExecutable())
            if (const auto installed = installedAssetFolder(*exe)) Application::setSetting("assets", *installed);
    }
    engine::Log::info(engine::cat("Assets from ", engine::Assets::root()));
}

}  // namespace app
