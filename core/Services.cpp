/*
 * Passes the game core's requests on to the engine's screen, sound, input, language and drawing
 * services. Most functions forward a single call and keep nothing, so the engine stays the one
 * holder of the state. The language and fade functions first look up an instance that may be null,
 * and each has an answer for that case. A fade takes up to three steps: fadePicture before the
 * frame is drawn, fadeDrawnInPicture to learn whether it was taken up, and drawFadeOverlay if it
 * was not.
 */
#include "core/Services.h"

#include <algorithm>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace game::services {

void setListenerVolume(float volume) { engine::AudioListener::setVolume(volume); }
float listenerVolume() { return engine::AudioListener::volume(); }

std::pair<int, int> screenSize() { return {engine::Screen::width(), engine::Screen::height()}; }
void setScreenResolution(int width, int height) {
    // setResolution takes the mode together with the size, so the present mode is handed back to
    // keep it unchanged.
    engine::Screen::setResolution(width, height, engine::Screen::fullScreen());
}

std::vector<std::pair<int, int>> screenResolutions() {
    std::vector<std::pair<int, int>> out;
    for (const engine::Resolution& r : engine::Screen::resolutions()) out.emplace_back(r.width, r.height);
    return out;
}
bool fullScreen() { return engine::Screen::fullScreen(); }

void restoreScreen(int width, int height) {
    // A size the window cannot have, or one the display cannot show (saved on another
    // display, or written by hand), is left: the window stays as it opened.
    std::string problem = engine::Screen::shapeProblem(width, height);
    // The checks run in order and the first problem found is the one logged; one side below its
    // minimum is enough to refuse the size.
    if (problem.empty() && (width < engine::Screen::kMinWindowWidth || height < engine::Screen::kMinWindowHeight))
        problem = engine::cat("a window is at least ", engine::Screen::kMinWindowWidth, " x ", engine::Screen::kMinWindowHeight);
    if (problem.empty() && !engine::Screen::fitsDisplay(width, height)) problem = "the display cannot show it";
    if (!problem.empty()) {
        engine::Log::warning(engine::cat("Saved screen ", width, " x ", height, " not applied: ", problem));
        return;
    }
    // Tested after the checks, so a headless run logs the same refusals as a run with a window.
    if (engine::Application::isHeadless()) {
        engine::Log::info(engine::cat("Saved screen ", width, " x ", height, " would be applied (headless: the screen stays)"));
        return;
    }
    if (width == engine::Screen::width() && height == engine::Screen::height()) return;
    engine::Screen::setResolution(width, height, engine::Screen::fullScreen());
    engine::Log::info(engine::cat("Saved screen ", width, " x ", height, " applied"));
}
void setFullScreen(bool on) { engine::Screen::setFullScreen(on); }

void rumble(float strength, int ms) {
    engine::Input::rumble(strength, ms);
    // The vibration has no strength, only the same duration as the pads.
    engine::browser::vibrate(ms);
}

std::string systemLanguage() { return engine::Localization::systemLanguage(); }

// Without a localisation service (some tests) only the default language exists.
bool languageSupported(const std::string& code) {
    const engine::Localization* l = engine::Localization::instance();
    return l ? l->supports(code) : code == engine::Localization::kDefaultLanguage;
}
void changeLanguage(const std::string& code) {
    // Without the service the request is dropped, and loadedLanguage goes on giving the default.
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

void fadePicture(float opacity) {
    // Without a current world nothing is faded. Opacity is limited to 0..1, so 1.3 becomes 1 and
    // -0.2 becomes 0.
    if (engine::World* w = engine::World::current())
        engine::RenderSystem::of(*w).fadePicture({0, 0, 0, std::clamp(opacity, 0.0f, 1.0f)});
}

bool fadeDrawnInPicture() {
    engine::World* w = engine::World::current();
    // False without a world, which leaves the fade to drawFadeOverlay.
    return w && engine::RenderSystem::of(*w).pictureFaded();
}

void drawFadeOverlay(float opacity) {
    // One black pixel, made on first use and kept for the run.
    static std::shared_ptr<engine::Texture> fadeTexture;
    // A null result is not kept as final: this call draws nothing and the next one tries again.
    if (!fadeTexture) fadeTexture = engine::Texture::solid(engine::Color::black());
    if (!fadeTexture) return;
    const engine::Color before = engine::Graphics::guiColor();
    // Only the alpha is replaced; the drawing colour is shared, hence the copy taken first.
    engine::Graphics::setGuiColor({before.r, before.g, before.b, opacity});
    engine::Graphics::drawFullScreen(*fadeTexture);
    engine::Graphics::setGuiColor(before);  // later drawers of the pass get their own colour back
}

}  // namespace game::services
