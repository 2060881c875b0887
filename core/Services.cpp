#include "core/Services.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"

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

std::string systemLanguage() { return engine::Localization::systemLanguage(); }

// Without a localisation service (some tests) only the default language exists.
bool languageSupported(const std::string& code) {
    const engine::Localization* l = engine::Localization::instance();
    return l ? l->supports(code) : code == engine::Localization::kDefaultLanguage;
}
void changeLanguage(const std::string& code) {
    if (engine::Localization* l = engine::Localization::instance()) l->changeLanguage(code);
}
std::string loadedLanguage() {
    const engine::Localization* l = engine::Localization::instance();
    return l ? l->loadedLanguage() : engine::Localization::kDefaultLanguage;
}
std::string defaultLanguage() {
    const engine::Localization* l = engine::Localization::instance();
    return l ? l->defaultLanguage() : engine::Localization::kDefaultLanguage;
}

std::vector<std::string> joystickNames() { return engine::Input::joystickNames(); }

void drawFadeOverlay(float) {}

}  // namespace game::services
