// The part of the client that both transports share: libcurl's and the browser's fetch.
#include "engine/core/World.h"
#include "engine/http/HttpClient.h"

namespace engine {

void HttpClient::pollOncePerFrame() {
    if (World* w = World::current()) {
        const long long frame = w->time().frameCount;
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
    }
    poll();
}

}  // namespace engine
