#pragma once
// Real SDL (dummy video driver) with the events of a script pushed into its
// queue and pumped into the input service, one frame at a time, the way the
// platform does it in the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/input/ScriptedInput.h"

class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine::Input::start();
    }
    static void TearDownTestSuite() {
        engine::Input::shutdown();
        SDL_Quit();
    }
    void SetUp() override {
        drain();
        engine::Input::reset();
        engine::InputMapping::setBindings(engine::InputBindings::defaults());
    }
    void TearDown() override {
        script_.reset();  // unplugs a virtual pad
        drain();
    }

    // Loads a script; the test fails when it does not parse.
    void script(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        auto s = engine::ScriptedInput::parse(in, "test.input", error);
        ASSERT_TRUE(s.has_value()) << error;
        script_.emplace(std::move(*s));
        frame_ = 0;
    }
    // Runs the next frame: the script's events of that frame, then the pump.
    void step() {
        if (script_) script_->inject(frame_);
        engine::Input::beginFrame();
        pump();
        ++frame_;
    }
    void stepTo(long long frame) {
        while (frame_ <= frame) step();
    }
    static void pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) engine::Input::handleEvent(e);
    }
    static void drain() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
        }
    }
    static engine::InputPlayer& player0() { return *engine::InputMapping::player(0); }

    std::optional<engine::ScriptedInput> script_;
    long long frame_ = 0;
};
