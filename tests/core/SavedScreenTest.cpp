// The screen size of the last save, given back to a real window (the dummy video driver
// under ctest, a virtual display elsewhere): a size the display cannot show is left
// unused, and one it can show is applied.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>

#include "CoreFixture.h"
#include "engine/core/Log.h"
#include "core/Services.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"

using namespace coretest;

TEST(SavedScreen, ASizeTheDisplayCannotShowIsNotAppliedAndOneItCanIs) {
    engine::PlatformOptions o;
    o.width = 640;
    o.height = 480;
    o.vsync = false;
    ASSERT_TRUE(engine::Platform::init(o));
    ASSERT_FALSE(engine::Platform::headless());
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    {
        LogCapture log;
        // Saved on a larger display: one pixel wider than this one's usable width.
        const int w = usable.w + 1, h = std::max(480, usable.h / 2);
        game::services::restoreScreen(w, h);
        EXPECT_TRUE(log.has(engine::cat("Saved screen ", w, " x ", h, " not applied: the display cannot show it")))
            << ::testing::PrintToString(log.lines);
        EXPECT_EQ(engine::Screen::width(), 640);
        EXPECT_EQ(engine::Screen::height(), 480);

        if (usable.w >= 800 && usable.h >= 600) {
            game::services::restoreScreen(800, 600);
            EXPECT_TRUE(log.has("Saved screen 800 x 600 applied")) << ::testing::PrintToString(log.lines);
            EXPECT_EQ(engine::Screen::width(), 800);
            EXPECT_EQ(engine::Screen::height(), 600);
        }
    }
    engine::Platform::shutdown();
    engine::Graphics::setScreenSize({1280, 720});
}
