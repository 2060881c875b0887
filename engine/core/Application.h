#pragma once
// Application services: the persistent data folder, the build settings and quitting.
//
// Process-wide: a run has one data folder, one set of settings and one exit code;
// they are set before the world is made (tests that change settings do so on one thread).
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Application {
public:
    // The folder where saves, settings and reports live. Created on first use.
    static const std::string& dataPath();
    static void setDataPath(const std::string& path);
    // The platform's per-user folder: $XDG_DATA_HOME/topdown-shooter, else ~/.local/share/topdown-shooter.
    static std::string defaultDataPath();

    // Settings of the build: the file "settings.ini" in the data folder (KEY=VALUE
    // lines, '#' comments), overridden by --set KEY=VALUE. A file that is not a
    // regular file or is larger than kMaxSettingsFileSize is not used, with an error line.
    static constexpr std::size_t kMaxSettingsFileSize = std::size_t{1024} * 1024;
    static void loadSettingsFile();
    // The process's exit code once the run ends: 0 unless something that must not
    // fail silently (saving at quit) set it.
    static void setExitCode(int code);
    static int exitCode();
    static void setSetting(const std::string& key, const std::string& value);
    static std::optional<std::string> setting(const std::string& key);
    static std::string setting(const std::string& key, const std::string& fallback);
    static void clearSettings();

    // Ends the run after the current frame, through the quit hooks.
    static void quit();
    static bool isQuitting();
    static bool isHeadless();
    static void setHeadless(bool on);

    // Where web addresses go; the platform layer sets a real opener.
    static void openUrl(const std::string& url);
    static void setUrlOpener(void (*opener)(const std::string&));
};

}  // namespace engine
