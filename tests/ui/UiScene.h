#pragma once
// A headless world for the interface tests, with input events delivered at the
// start of a chosen frame, as the platform's event pump would deliver them.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/testing/Harness.h"

namespace ui_test {

inline SDL_Event keyEvent(const std::string& name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

struct UiScene {
    engine::testing::Harness h{0.02f};
    std::vector<SDL_Event> pending;  // delivered at the start of the next frame

    UiScene() {
        engine::Log::setConsoleOutput(false);
        engine::Input::reset();
        engine::InputMapping::loadBindingsFile(engine::Assets::path("input_bindings.json"));
        h.world().beginFrame().add(this, [this] {
            for (const SDL_Event& e : pending) engine::Input::handleEvent(e);
            pending.clear();
        });
    }
    ~UiScene() {
        h.world().clear();
        engine::Input::reset();
        engine::Time::setTimeScale(1);
        engine::Log::setConsoleOutput(true);
    }
    // A key goes down (or up) in the next frame, which is run.
    void key(const std::string& name, bool down = true) {
        pending.push_back(keyEvent(name, down));
        h.frames(1);
    }
    void tap(const std::string& name) {
        key(name, true);
        key(name, false);
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        const long long limit = static_cast<long long>(seconds / h.frameTime());
        for (long long i = 0; i < limit; ++i) {
            if (done()) return true;
            h.frames(1);
        }
        return done();
    }
};

}  // namespace ui_test
