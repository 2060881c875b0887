#pragma once
// The platform: SDL, the window with its renderer, the per-frame event pump,
// the frame clock and screenshots.
//
// Headless runs are the same program: SDL's dummy video driver with the
// software renderer (the same picture, readable for screenshots) and the dummy
// audio driver. The window size is the screen size in both cases.
//
// Once attached to a world:
//   - World::beginFrame: every pending SDL event is polled and raised through
//     sdlEvents() (input listens there) before anything else of the frame; a
//     quit event requests the quit, losing focus or being minimised or hidden
//     calls the application-pause hooks with true, getting it back with false
//     (a size change logs "Screen resized to W x H"); F11 and
//     Alt+Enter toggle full screen; F12 writes the frame's picture into
//     screenshots/ of the data folder (the log names the file).
//   - World::present: the screenshots requested for this frame are written
//     (frames count from 0), then the picture is presented.
//
// Which frames make pixels: in a window, every frame. Headless, when
// drawUnseenFrames is off, only the frames a screenshot asks for: for the
// others the drawing API makes no pixels and nothing is presented (see
// Graphics::setMakingPixels), while the rest of the frame runs the same, so
// that nothing of the game depends on whether its picture was made. Every
// picture of a frame is made afresh from the game's state (cameras clear
// their pictures), so a frame drawn after unseen ones is the same picture.
//
// Process-wide: SDL has one window and one event queue, attached to one world at a time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class World;

struct PlatformOptions {
    bool headless = false;
    int width = 1280;   // the window, which is the screen headless too
    int height = 720;
    std::string title = "Game";
    // A PNG shown as the window's icon (the title bar, the task switcher); none when
    // empty. A file that cannot be read is logged and the window has no icon.
    std::string iconFile;
    bool vsync = true;  // windowed only: present once per display refresh
    // Windowed only: which of SDL's renderers draws. Automatic takes the graphics
    // card's (OpenGL), unless its OpenGL is itself drawn by the processor
    // (llvmpipe, softpipe, SwiftShader: a machine without a GPU, a VM), where
    // SDL's software renderer makes the same pictures for a fifth of the time and
    // half the memory. Accelerated and Software force one.
    enum class RendererChoice { Automatic, Accelerated, Software };
    RendererChoice renderer = RendererChoice::Automatic;
    // Headless only: false draws just the frames a screenshot asks for.
    bool drawUnseenFrames = true;
};

class Platform {
public:
    // Starts SDL (video, audio, events), opens the window and its renderer and
    // attaches it to the drawing API. False, with an error line, when it cannot.
    static bool init(const PlatformOptions& options);
    static void shutdown();
    static bool initialized();
    static bool headless();
    static SDL_Window* window();
    static SDL_Renderer* renderer();

    // Every polled SDL event, in order, at the start of the frame.
    static Event<const SDL_Event&>& sdlEvents();

    // Hooks the pump and the present into a world (first in its beginFrame list
    // when called right after the world is made).
    static void attach(World& world);
    static void detach(World& world);
    // Polls the pending events now (what the beginFrame hook does).
    static void pumpEvents(World& world);
    // Takes this frame's screenshots and presents the picture (when it was made).
    static void presentFrame(World& world);
    // Whether frame `frame` (counted from 0) makes pixels; the beginFrame hook
    // tells the drawing API so before anything else of the frame.
    static bool picturesFrame(long long frame);

    // The time of the frame about to run: measured windowed (waiting when the
    // frame was quicker than the shortest frame: one display refresh when vsync
    // was asked for and the renderer's present cannot wait for it, as SDL's
    // software renderer cannot; else 1/240 s), `fixed` headless.
    static float nextFrameTime(float fixed);
    // The shortest frame of a windowed run, and whether present waits for the refresh.
    static float shortestFrameTime();
    static bool presentWaitsForRefresh();

    // Writes frame `frame` (counted from 0) as a PNG to `file`, at the present of that frame.
    static void requestScreenshot(long long frame, const std::string& file);
    // Requests not yet served (their frames have not been drawn).
    static std::vector<std::pair<long long, std::string>> pendingScreenshots();
    // Writes the screen's current picture now.
    static bool saveScreenshot(const std::string& file);

    // Runs `frame` until it returns false, then `ended`. Natively a plain loop; in the
    // browser one call per animation frame (the caller's stack stays as it is and the
    // call does not return), because a page must hand control back to draw.
    static void runFrames(const std::function<bool()>& frame, const std::function<void()>& ended);

    // True while the application counts as paused (focus lost, minimised, hidden).
    static bool paused();
    // True while a browser page's notice covers the game (see BrowserPage.h); the page's
    // frame loop runs no frames then, after the one that paused the game.
    static bool coveredByPage();
};

}  // namespace engine
