// The browser's frame loop: one frame per animation-frame callback.
#include <emscripten.h>

#include "engine/platform/Platform.h"

// The call below ends main by a JavaScript exception, and the exception handling
// of C++ calls on its way out resets the stack pointer to where main began: the
// next wasm call (a frame, a touch, a sound callback) would reuse the memory of
// the objects the game keeps on its stack. The page's start (web/pre.js) moves
// the stack pointer back below them as soon as main has returned.
EM_JS(void, keepGameStack, (), { Module.gameStackTop = stackSave(); });

namespace engine {

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> ended;
};

void step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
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
