// Feeds arbitrary bytes to the settings file (settings.ini in the data folder)
// through the real file path. Whatever the file holds, reading it never
// harms, and --set still wins over it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

using engine::Application;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        engine::Log::setConsoleOutput(false);
        char pattern[] = "/tmp/fuzz-settings-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        Application::setDataPath(pattern);
        return std::string(pattern);
    }();
    {
        std::ofstream out(folder + "/settings.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Application::clearSettings();
    Application::loadSettingsFile();
    static const char* const keys[] = {"date_service", "start_scene", "diagnostics_chord_modifiers",
                                       "diagnostics_chord_key", "draw_every_frame", "achievement_killer", "", "="};
    for (const char* k : keys) {
        const auto v = Application::setting(k);
        if (v && (v->find('\n') != std::string::npos)) std::abort();  // one value never spans lines
        Application::setSetting(k, "override");
        if (Application::setting(k, "") != "override") std::abort();
    }
    Application::clearSettings();
    return 0;
}
