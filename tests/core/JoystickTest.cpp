// The game manager's joystick flag with a software pad plugged in and out
// through SDL, as a player's pad would be.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualPad.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

using namespace coretest;

TEST(Joystick, FlagFollowsThePadsEveryTwoSeconds) {
    engine::PlatformOptions options;
    options.headless = true;
    ASSERT_TRUE(engine::Platform::init(options));
    engine::Input::start();
    engine::Input::connect(engine::Platform::sdlEvents());
    {
        LogCapture log;
        ManagerWorld w(catalogue(), 1.0f / 50.0f);
        engine::Platform::attach(w.h.world());
        engine::VirtualPad pad;
        std::string error;
        ASSERT_TRUE(pad.connect(error)) << error;
        w.h.frames(50);  // 1 s: plugged in, but not polled yet
        ASSERT_FALSE(engine::Input::joystickNames().empty());
        EXPECT_FALSE(GameManager::ActiveJoystick());
        w.h.frames(55);  // the first poll at 2 s
        EXPECT_TRUE(GameManager::ActiveJoystick());

        pad.disconnect();
        w.h.frames(100);
        const auto names = engine::Input::joystickNames();
        ASSERT_FALSE(names.empty()) << "the unplugged pad's slot stays, with an empty name";
        for (const auto& n : names) EXPECT_TRUE(n.empty());
        EXPECT_FALSE(GameManager::ActiveJoystick()) << "only empty names";
        engine::Platform::detach(w.h.world());
    }
    engine::Input::disconnect(engine::Platform::sdlEvents());
    engine::Input::shutdown();
    engine::Platform::shutdown();
    engine::Graphics::setScreenSize({1280, 720});
}
