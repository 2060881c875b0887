#include "core/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game::services {

namespace {
float g_volume = 1;
}

void setListenerVolume(float volume) {
    if (std::isnan(volume)) volume = 0;
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}
float listenerVolume() { return g_volume; }

std::pair<int, int> screenSize() { return {0, 0}; }
void setScreenResolution(int, int) {}

std::string systemLanguage() {
    // LANG such as "ru_RU.UTF-8": the part before "_" or ".".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) {
            std::string s(v);
            s = s.substr(0, s.find_first_of("_.@"));
            if (s == "C" || s == "POSIX") return "en";
            return s;
        }
    }
    return "en";
}

bool languageSupported(const std::string& code) { return code == "en" || code == "ru" || code == "es"; }
namespace {
std::string g_language = "en";
}
void changeLanguage(const std::string& code) {
    if (languageSupported(code)) g_language = code;
}
std::string loadedLanguage() { return g_language; }
std::string defaultLanguage() { return "en"; }

std::vector<std::string> joystickNames() { return {}; }

void drawFadeOverlay(float) {}

}  // namespace game::services
