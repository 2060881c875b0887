#pragma once
// Real SDL (dummy video driver) feeding the engine's input service, with a
// scripted input file pushed into SDL's queue frame by frame, the way the
// game's platform does it. Shared by the input and interface test fixtures.
#include <SDL.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

struct ScriptedSdl {
    // SDL's error text, empty when video and input started.
    static std::string start() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
        engine::Input::start();
        return {};
    }
    static void stop() {
        engine::Input::shutdown();
        SDL_Quit();
    }
    // Hands every queued SDL event to the input service.
    static void pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) engine::Input::handleEvent(e);
    }
    // Drops every queued SDL event.
    static void drain() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
        }
    }

    // Loads a script whose frame 0 is the next frame injected; the parse error, else empty.
    std::string load(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        auto s = engine::ScriptedInput::parse(in, "test.input", error);
        if (!s) return error;
        script.emplace(std::move(*s));
        frame = 0;
        return {};
    }
    // Pushes the script's events of the current frame into SDL's queue and moves on a frame.
    void inject() {
        if (script) script->inject(frame);
        ++frame;
    }
    bool finished() const { return !script || script->finished(); }
    void reset() { script.reset(); }  // unplugs a virtual pad

    std::optional<engine::ScriptedInput> script;
    long long frame = 0;
};
