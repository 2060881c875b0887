/*
 * Runs frames back to back until one returns false, then calls ended.
 */
#include "engine/platform/Platform.h"

namespace engine {

void Platform::runFrames(const std::function<bool()>& frame, const std::function<void()>& ended) {
    while (frame()) {
    }
    ended();
}

}  // namespace engine
