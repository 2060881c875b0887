// The browser's frame loop: one frame per animation-frame callback.
#include <emscripten.h>

#include "engine/platform/BrowserPage.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformState.h"

// The call below ends main by a JavaScript exception, and the exception handling
// of C++ calls on its way out resets the stack pointer to where main began: the
// next wasm call (a frame, a touch, a sound callback) would reuse the memory of
// the objects the game keeps on its stack. The page's start (web/pre.js) moves
// the stack pointer back below them as soon as main has returned.
EM_JS(void, keepGameStack, (), { Module.gameStackTop = stackSave(); });
// The frames run, for the page (and its test) to see the game go on or stand still.
EM_JS(void, countFrame, (), { Module.gameFrames = (Module.gameFrames || 0) + 1; });

// The time of the game's own frames (the wasm of one callback), for a page that asks:
// with an object Module.frameStats, each frame adds 1 to its n and its time to its ms.
// Without it a frame pays two JavaScript calls that read a property.
EM_JS(double, frameStatsBegin, (), { return Module.frameStats ? performance.now() : 0; });
EM_JS(void, frameStatsEnd, (double began), {
    var s = Module.frameStats;
    if (s && began) {
        s.n++;
        s.ms += performance.now() - began;
    }
});

namespace engine {

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> ended;
};

void step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    // Under the page's notice the game stands still, as a hidden page's does: after the
    // frame that paused it, none runs until the notice goes. The frame clock starts
    // afresh then, so that the time under the notice is not played.
    if (Platform::coveredByPage() && browser::covered()) {
        platformState().clockStarted = false;
        return;
    }
    countFrame();
    const double began = frameStatsBegin();
    const bool more = loop->frame();
    frameStatsEnd(began);
    if (more) return;
    emscripten_cancel_main_loop();
    loop->ended();
    delete loop;
}
}  // namespace

void Platform::runFrames(const std::function<bool()>& frame, const std::function<void()>& ended) {
    // fps 0: requestAnimationFrame. The simulated infinite loop keeps the caller's frame
    // (and the objects on its stack) for the frames to come.
    keepGameStack();
    emscripten_set_main_loop_arg(step, new Loop{frame, ended}, 0, 1);
}

}  // namespace engine
