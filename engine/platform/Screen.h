#pragma once
// The screen, its resolutions, full screen and the cursor, for game code.
//
// The screen is the window's drawable area in pixels (the --window size when
// headless). Resolutions are the display's modes, largest first, without
// repeats of the same size, the present size always among them; a headless run
// offers a fixed list of common screen sizes.
//
// Process-wide: it is the one window's screen.
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    bool operator==(const Resolution& o) const { return width == o.width && height == o.height; }
    // "1920 x 1080 @ 60Hz"
    std::string toString() const;
};

enum class CursorLockMode { None, Locked, Confined };
// "None", "Locked", "Confined"
const char* cursorLockModeName(CursorLockMode mode);

class Screen {
public:
    // The smallest window a player can make (the game's picture, 480x270, one to one).
    static constexpr int kMinWindowWidth = 480;
    static constexpr int kMinWindowHeight = 270;
    // Shapes the picture is drawn at: each side at least kMinSide pixels, the long side at
    // most kMaxAspect times the short one (a 100x7680 screen asked for a picture 37 thousand
    // pixels high). Empty when the shape can be drawn, else why not.
    static constexpr int kMinSide = 200;
    static constexpr int kMaxAspect = 4;
    static std::string shapeProblem(int width, int height);
    // True when a window of this size fits the display's usable area (always headless or without a display).
    static bool fitsDisplay(int width, int height);
    static int width();
    static int height();
    // The current size (and the display's refresh rate).
    static Resolution currentResolution();
    static std::vector<Resolution> resolutions();
    // Sets the window (or, in full screen, the display mode) to width × height.
    static void setResolution(int width, int height, bool fullScreen);
    // The size cut down to the display's usable area (unchanged headless or without a window).
    static Resolution fitToDisplay(int width, int height);
    static bool fullScreen();
    static void setFullScreen(bool on);
    static void toggleFullScreen();

    // Raised with the new size when the screen changes size.
    static Event<int, int>& resized();
};

class Cursor {
public:
    static CursorLockMode lockState();
    // Confined keeps the pointer inside the window; Locked also hides it and
    // reports relative motion.
    static void setLockState(CursorLockMode mode);
    static bool visible();
    static void setVisible(bool on);
};

}  // namespace engine
