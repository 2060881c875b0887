#pragma once
// The engine services the game core uses, gathered in one place so that the
// core's logic reads the same whether it runs in the game or headless in a test.
#include <string>
#include <utility>
#include <vector>

namespace game::services {

// Master volume of everything heard (0..1).
void setListenerVolume(float volume);
float listenerVolume();

// Screen size in pixels, and a new resolution keeping the full-screen mode.
std::pair<int, int> screenSize();
void setScreenResolution(int width, int height);
// The display's sizes, largest first, each once, with the present screen size among them.
std::vector<std::pair<int, int>> screenResolutions();
bool fullScreen();
// The screen size of the last save, fitted to the display; headless only logged.
void restoreScreen(int width, int height);
void setFullScreen(bool on);

// The device's language as a code such as "en" or "ru".
std::string systemLanguage();

// Localisation.
bool languageSupported(const std::string& code);
void changeLanguage(const std::string& code);
std::string loadedLanguage();
std::string defaultLanguage();

// A short rumble of the pads that have motors and a vibration of the phone
// where the browser offers one.
void rumble(float strength, int ms);

// Names of the connected joysticks (an entry may be empty).
std::vector<std::string> joystickNames();

// The scene fade, black at the given opacity over the whole screen. Asked for
// before the frame is drawn, it goes into the world picture before that is scaled
// up, when one camera fills the screen; fadeDrawnInPicture() then tells so, and
// otherwise drawFadeOverlay draws it over the screen in the interface draw pass.
void fadePicture(float opacity);
bool fadeDrawnInPicture();
void drawFadeOverlay(float opacity);

}  // namespace game::services
