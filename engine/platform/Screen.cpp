/*
 * Answers game code's questions about the screen and cursor and carries out its changes, through
 * SDL where there is a real display and from stored state otherwise. The functions share the one
 * PlatformState, whose initialized, headless and window fields decide which path runs. Size
 * changes made here end in its noteSize, which is what tells listeners of resized(). Sizes are
 * read back from Graphics, not from the last request.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/PlatformState.h"
#include "engine/render/Graphics.h"

namespace engine {

// A rate of 0 means unknown and is left out, so 1280 by 720 without a rate reads "1280 x 720".
std::string Resolution::toString() const {
    std::string s = std::to_string(width) + " x " + std::to_string(height);
    if (refreshRate > 0) s += " @ " + std::to_string(refreshRate) + "Hz";
    return s;
}

const char* cursorLockModeName(CursorLockMode mode) {
    switch (mode) {
    case CursorLockMode::None: return "None";
    case CursorLockMode::Locked: return "Locked";
    case CursorLockMode::Confined: return "Confined";
    }
    return "None";
}

namespace {
// SDL reports a failed lookup as a negative index; that, like having no window, falls back to
// display 0, so callers can pass the result straight on.
int displayOfWindow() {
    SDL_Window* w = platformState().window;
    const int d = w ? SDL_GetWindowDisplayIndex(w) : 0;
    return d < 0 ? 0 : d;
}
}  // namespace

int Screen::width() { return Graphics::screenSize().w; }
int Screen::height() { return Graphics::screenSize().h; }

Resolution Screen::currentResolution() {
    Resolution r{width(), height(), 0};
    SDL_DisplayMode mode{};
    // When the mode cannot be read the rate stays 0, but the size still holds because it comes
    // from Graphics.
    if (platformState().initialized && SDL_GetCurrentDisplayMode(displayOfWindow(), &mode) == 0) r.refreshRate = mode.refresh_rate;
    return r;
}

// A headless run has no display worth asking (the dummy driver names one mode);
// it offers the common sizes of the screens the game is made for.
constexpr Resolution kHeadlessModes[] = {{3840, 2160, 60}, {2560, 1440, 60}, {2400, 1080, 60}, {1920, 1080, 60},
                                         {1600, 900, 60},  {1366, 768, 60},  {1280, 720, 60},  {960, 540, 60}};

std::vector<Resolution> Screen::resolutions() {
    std::vector<Resolution> out;
    if (platformState().headless) {
        out.assign(std::begin(kHeadlessModes), std::end(kHeadlessModes));
    } else if (platformState().initialized) {
        const int d = displayOfWindow();
        const int n = SDL_GetNumDisplayModes(d);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(d, i, &m) != 0) continue;
            Resolution r{m.w, m.h, m.refresh_rate};
            // Resolution's equality ignores the refresh rate, so modes of one size merge and keep
            // the highest rate: 1920 x 1080 at 60 and at 144 becomes one entry at 144.
            auto same = std::find(out.begin(), out.end(), r);
            if (same == out.end()) out.push_back(r);
            else same->refreshRate = std::max(same->refreshRate, r.refreshRate);
        }
    }
    // The present size is always offered, so the list can name what the screen shows.
    const Resolution now = currentResolution();
    if (std::find(out.begin(), out.end(), now) == out.end()) out.push_back(now);
    // Wider comes first and height breaks ties, which also moves the size appended above into its
    // place: a headless 1000 x 700 lands between 1280 x 720 and 960 x 540.
    std::stable_sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    return out;
}

void Screen::setResolution(int w, int h, bool full) {
    if (w <= 0 || h <= 0) {
        Log::warning(cat("Screen resolution ", w, " x ", h, " ignored"));
        return;
    }
    PlatformState& s = platformState();
    if (s.initialized && s.window && !s.headless && browser::inPage()) {
        // A page's canvas is as large as the browser shows the page; only full screen can change.
        Log::info(cat("Screen resolution ", w, " x ", h, " not applied: in a browser the page sets the screen size"));
        s.setFullScreen(full);
        return;
    }
    // With no window to resize, the drawing API is given the size directly.
    if (!s.initialized || !s.window) {
        Graphics::setScreenSize({w, h});
        s.fullScreen = full;
        s.noteSize();
        return;
    }
    if (full && !s.headless) {
        // Zero format and rate leave both open to SDL. The display mode is set before entering
        // full screen, since that is the mode the window then takes; if no match is found, the
        // window's earlier mode stays.
        SDL_DisplayMode want{0, w, h, 0, nullptr};
        SDL_DisplayMode closest{};
        if (SDL_GetClosestDisplayMode(displayOfWindow(), &want, &closest)) SDL_SetWindowDisplayMode(s.window, &closest);
        if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN) != 0)
            Log::warning(cat("Full screen cannot be entered: ", SDL_GetError()));
    } else {
        // Full screen is left first so that the new size applies to an ordinary window. Headless
        // runs come here even when full is true: they only resize and record the flag.
        if (!s.headless) SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowSize(s.window, w, h);
    }
    s.fullScreen = full;
    s.noteSize();
}

std::string Screen::shapeProblem(int w, int h) {
    if (w < kMinSide || h < kMinSide) return cat("each side needs at least ", kMinSide, " pixels");
    // With a short side of 200, a long side of 800 passes and 801 is refused. The long long
    // product cannot overflow for large sides.
    const long long longSide = std::max(w, h), shortSide = std::min(w, h);
    if (longSide > shortSide * kMaxAspect) return cat("the long side may be at most ", kMaxAspect, " times the short one");
    return {};
}

bool Screen::fitsDisplay(int w, int h) {
    const Resolution fit = fitToDisplay(w, h);
    return fit.width == w && fit.height == h;
}

// The sides are cut independently, so proportions can change: 1000 x 1440 on a usable area of 1920
// x 1040 becomes 1000 x 1040.
Resolution Screen::fitToDisplay(int w, int h) {
    const PlatformState& s = platformState();
    SDL_Rect usable{};
    if (s.initialized && !s.headless && SDL_GetDisplayUsableBounds(displayOfWindow(), &usable) == 0 && usable.w > 0 &&
        usable.h > 0)
        return {std::min(w, usable.w), std::min(h, usable.h), 0};
    return {w, h, 0};
}

bool Screen::fullScreen() { return platformState().fullScreen; }
void Screen::setFullScreen(bool on) { platformState().setFullScreen(on); }
void Screen::toggleFullScreen() { platformState().toggleFullScreen(); }
Event<int, int>& Screen::resized() { return platformState().resized; }

CursorLockMode Cursor::lockState() { return platformState().lock; }

void Cursor::setLockState(CursorLockMode mode) {
    PlatformState& s = platformState();
    // Stored before the early return, so lockState reports the requested mode even where no real
    // pointer is touched.
    s.lock = mode;
    if (!s.initialized || s.headless || !s.window) return;
    // Locked turns on both relative motion and the grab, Confined the grab alone, and None
    // releases both.
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(s.window, mode == CursorLockMode::None ? SDL_FALSE : SDL_TRUE);
}

bool Cursor::visible() { return platformState().cursorVisible; }

void Cursor::setVisible(bool on) {
    PlatformState& s = platformState();
    s.cursorVisible = on;
    if (s.initialized && !s.headless) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
