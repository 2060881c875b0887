#pragma once
// Real SDL (dummy video driver) with the events of a script pushed into its
// queue and pumped into the input service, one frame at a time, the way the
// platform does it in the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "support/ScriptedSdl.h"

class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(ScriptedSdl::start(), ""); }
    static void TearDownTestSuite() { ScriptedSdl::stop(); }
    void SetUp() override {
        drain();
        engine::Input::reset();
        engine::InputMapping::setBindings(engine::InputBindings::defaults());
    }
    void TearDown() override {
        sdl_.reset();
        drain();
    }

    // Loads a script; the test fails when it does not parse.
    void script(const std::string& text) { ASSERT_EQ(sdl_.load(text), ""); }
    // Runs the next frame: the script's events of that frame, then the pump.
    void step() {
        sdl_.inject();
        engine::Input::beginFrame();
        pump();
    }
    void stepTo(long long frame) {
        while (sdl_.frame <= frame) step();
    }
    static void pump() { ScriptedSdl::pump(); }
    static void drain() { ScriptedSdl::drain(); }
    static engine::InputPlayer& player0() { return *engine::InputMapping::player(0); }

    ScriptedSdl sdl_;
};
