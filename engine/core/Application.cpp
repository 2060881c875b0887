/*
 * Keeps process-wide state in file-level variables behind static functions: the data folder, two
 * layers of settings, the exit code, the headless flag and the URL opener. The settings file is
 * looked up in the data folder, so a different folder has to be set before loadSettingsFile()
 * runs. Quitting is passed on to the current World.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/FileReader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::string g_dataPath;
bool g_headless = false;
int g_exitCode = 0;
std::map<std::string, std::string> g_fileSettings;
std::map<std::string, std::string> g_overrides;
// While null, openUrl() only logs the address.
void (*g_opener)(const std::string&) = nullptr;

// Strips the carriage return too, so files with Windows line ends read the same.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::string Application::defaultDataPath() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "topdown-shooter").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "topdown-shooter").string();
    return (fs::temp_directory_path() / "topdown-shooter").string();
}

const std::string& Application::dataPath() {
    if (g_dataPath.empty()) setDataPath(defaultDataPath());
    return g_dataPath;
}

void Application::setDataPath(const std::string& path) {
    // The path is kept even if the folder cannot be created; the failure is only logged.
    g_dataPath = path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::error(cat("Data folder ", path, " cannot be created: ", ec.message()));
}

void Application::loadSettingsFile() {
    // Cleared before reading, so a reload drops keys that have left the file, and a missing or
    // unreadable file leaves none. Overrides are untouched.
    g_fileSettings.clear();
    const auto file = std::filesystem::path(dataPath()) / "settings.ini";
    const FileRead read = readWholeFile(file.string(), kMaxSettingsFileSize);
    // Having no settings file is normal and is not logged.
    if (read.status == FileReadStatus::Missing) return;
    if (!read) {
        Log::error(cat("Settings file ", read.error(file.string()), "; its settings are not used"));
        return;
    }
    std::istringstream in(read.bytes);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so that the warning names the line an editor shows.
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". The line is already
        // trimmed, so " =x" has its '=' at 0 and is refused. When a key is repeated, the last line
        // wins.
        const auto eq = t.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::warning(cat(file.string(), ":", number, ": not a KEY=VALUE line, ignored"));
            continue;
        }
        g_fileSettings[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
}

void Application::setExitCode(int code) { g_exitCode = code; }
int Application::exitCode() { return g_exitCode; }

void Application::setSetting(const std::string& key, const std::string& value) { g_overrides[key] = value; }

std::optional<std::string> Application::setting(const std::string& key) {
    // Overrides are asked first, so they win whether they were set before or after the file was
    // loaded.
    if (auto it = g_overrides.find(key); it != g_overrides.end()) return it->second;
    if (auto it = g_fileSettings.find(key); it != g_fileSettings.end()) return it->second;
    return std::nullopt;
}

std::string Application::setting(const std::string& key, const std::string& fallback) {
    // The fallback is for an absent key only; a line "KEY=" yields an empty string.
    return setting(key).value_or(fallback);
}

void Application::clearSettings() {
    g_fileSettings.clear();
    g_overrides.clear();
}

void Application::quit() {
    // Without a current world the request is dropped, not remembered.
    if (World* w = World::current()) w->requestQuit();
}

bool Application::isQuitting() {
    World* w = World::current();
    return w && w->quitRequested();
}

bool Application::isHeadless() { return g_headless; }
void Application::setHeadless(bool on) { g_headless = on; }

void Application::openUrl(const std::string& url) {
    if (g_opener) g_opener(url);
    else Log::info(cat("Open URL: ", url));
}

void Application::setUrlOpener(void (*opener)(const std::string&)) { g_opener = opener; }

}  // namespace engine
