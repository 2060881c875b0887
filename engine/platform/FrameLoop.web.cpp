// The browser's frame loop: one frame per animation-frame callback.
#include <emscripten.h>

#include "engine/platform/BrowserPage.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformState.h"

// The page's side, in web/page-library.js (linked with --js-library).
extern "C" {
void keepGameStack();  // before the frames start: see the library
void countFrame();
double frameStatsBegin();  // 0 when the page asks for no figures
void frameStatsEnd(double began);
}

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
