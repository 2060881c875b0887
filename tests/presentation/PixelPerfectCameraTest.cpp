/*
 * Checks how a screen size becomes a game resolution always 480 wide, an orthographic size and a
 * viewport, and how that result reaches cameras and canvas scalers. The first test calls
 * pixelPerfectSize alone with a table of screens. The others build a Scene, whose GameManager
 * carries the event that announces a new screen size. The first camera registers itself as the
 * shared one, and canvases copy its resolution, so the order in which cameras and canvases are
 * created decides what each scaler sees.
 */
#include <gtest/gtest.h>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "presentation/PixelPerfectCamera.h"
#include "presentation/PixelPerfectUI.h"

using namespace game;
using engine::testing::Harness;

TEST(PixelPerfectCamera, SizesForScreens) {
    // The view is always the game resolution (size = y / 2): the play area is what is shown.
    struct Case {
        int w, h;
        // Whole screen pixels per art pixel: width / 480 rounded down, but at least 1. So 959
        // gives 1, 960 gives 2 and 320 still gives 1.
        int scale;
        float size;
        // Height * 480 / width, rounded and then made even, so that size is a whole number. For
        // 800x600 that is 600 * 480 / 800 = 360, and size is 180.
        int resY;
        // The picture is 480 * scale by resY * scale, centred with the margins rounded down:
        // 959x540 leaves (959 - 480) / 2 = 239 on the left. Where that picture is larger than the
        // screen, the whole screen is filled instead.
        engine::RectI integer;  // the picture under scaling=integer
    };
    const Case cases[] = {
        {1920, 1080, 4, 135, 270, {0, 0, 1920, 1080}},
        {2400, 1080, 5, 108, 216, {0, 0, 2400, 1080}},
        {1280, 720, 2, 135, 270, {160, 90, 960, 540}},   // 2.67 screen pixels per art pixel when filled
        {1366, 768, 2, 135, 270, {203, 114, 960, 540}},  // 269.9 rounds to 270
        {1600, 900, 3, 135, 270, {80, 45, 1440, 810}},
        {800, 600, 1, 180, 360, {160, 120, 480, 360}},
        {480, 270, 1, 135, 270, {0, 0, 480, 270}},   // exactly 480 across
        {959, 540, 1, 135, 270, {239, 135, 480, 270}},
        {960, 540, 2, 135, 270, {0, 0, 960, 540}},
        {480, 337, 1, 169, 338, {0, 0, 480, 337}},   // an odd height is made even; too small to fit: filled
        {480, 338, 1, 169, 338, {0, 0, 480, 338}},
        {320, 240, 1, 180, 360, {0, 0, 320, 240}},   // narrower than 480: filled, art pixels are lost
    };
    for (const Case& c : cases) {
        const PixelPerfectSize s = pixelPerfectSize(c.w, c.h, c.w, c.h);
        EXPECT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.orthographicSize, c.size) << c.w << "x" << c.h;
        EXPECT_EQ(s.resolution, (ScreenResolution{480, c.resY})) << c.w << "x" << c.h;
        EXPECT_EQ(s.viewport, (engine::RectI{0, 0, c.w, c.h})) << c.w << "x" << c.h << ": filled";
        EXPECT_EQ(pixelPerfectSize(c.w, c.h, c.w, c.h, PixelScaling::Integer).viewport, c.integer) << c.w << "x" << c.h;
    }
    // 480 * 9 / 16 = 270 exactly; 480 * 0.5625390625 = 270.02 rounds to 270; halves go to the even neighbour.
    EXPECT_EQ(pixelPerfectSize(1000, 1000, 960, 541).resolution.y, 270);  // 270.5 -> 270
    // The last two arguments set the resolution here, not the 1000x1000 pair. The 270 above pins
    // the rounding: 270.5 rounded up would be 271, which the even step would lift to 272.
    EXPECT_EQ(pixelPerfectSize(1000, 1000, 960, 543).resolution.y, 272);  // 271.5 -> 272
}

namespace {
struct Scene {
    Harness h;
    engine::Object* managerObj;
    // The screen size outlives a Scene, and a test may leave it at 2400x1080, so each Scene sets
    // it again before any component reads it.
    Scene() {
        engine::Graphics::setScreenSize({1920, 1080});
        managerObj = h.object("GameManager");
        managerObj->addComponent<GameManager>();
    }
    // The Camera goes on first because PixelPerfectCamera sizes it while being added: the tests
    // check the size before any frame has run.
    engine::Object* camera(const std::string& name) {
        engine::Object* o = h.object(name);
        o->addComponent<engine::Camera>();
        o->addComponent<PixelPerfectCamera>();
        return o;
    }
    engine::ui::CanvasScaler* canvas(const std::string& name) {
        engine::Object* o = h.object(name);
        o->addComponent<engine::ui::Canvas>();
        auto* s = o->addComponent<engine::ui::CanvasScaler>();
        o->addComponent<PixelPerfectUI>();
        return s;
    }
};
}  // namespace

TEST(PixelPerfectCamera, RegistersSizesItsCameraAndASecondOneRemovesItself) {
    Scene s;
    engine::Object* first = s.camera("Main Camera");
    ASSERT_EQ(PixelPerfectCamera::pixelPerfectCamera(), first->getComponent<PixelPerfectCamera>());
    EXPECT_FLOAT_EQ(first->getComponent<engine::Camera>()->orthographicSize, 135);
    EXPECT_EQ(PixelPerfectCamera::pixelPerfectCamera()->GetScreenResolution(), (ScreenResolution{480, 270}));
    EXPECT_EQ(first->getComponent<engine::Camera>()->renderSize, (engine::SizeI{480, 270}))
        << "the world is drawn at the game resolution";

    engine::Graphics::setScreenSize({2400, 1080});
    engine::Object* second = s.camera("Second Camera");
    // 1080 / 5 = 216 art pixels high, half of which is 108. The surplus component still sizes its
    // own camera before it goes, and the removal shows after the next frame.
    EXPECT_FLOAT_EQ(second->getComponent<engine::Camera>()->orthographicSize, 108) << "still sized";
    s.h.frames(1);
    EXPECT_EQ(second->getComponent<PixelPerfectCamera>(), nullptr) << "the component went";
    EXPECT_NE(second->getComponent<engine::Camera>(), nullptr) << "its camera stays";
    EXPECT_EQ(PixelPerfectCamera::pixelPerfectCamera(), first->getComponent<PixelPerfectCamera>());
    s.h.world().destroy(first);
    s.h.frames(1);
    EXPECT_EQ(PixelPerfectCamera::pixelPerfectCamera(), nullptr) << "a destroyed camera is absent";
}

TEST(PixelPerfectCamera, ResolutionChangesReachTheCameraAndScalersInSubscriptionOrder) {
    Scene s;
    engine::Graphics::setScreenSize({1920, 1080});
    // This canvas subscribes before any camera exists: it sees nothing now and
    // copies the previous game resolution at the next change.
    engine::ui::CanvasScaler* early = s.canvas("Early Canvas");
    EXPECT_EQ(early->referenceResolution, (engine::Vec2{480, 270})) << "the scaler's own default";
    // A value no resolution can have. The default is also 480x270, so without this mark the copy
    // expected below could not be told from a scaler that was never touched.
    early->referenceResolution = {1, 1};
    engine::Object* cam = s.camera("Main Camera");
    engine::ui::CanvasScaler* late = s.canvas("Late Canvas");
    engine::ui::CanvasScaler* quitter = s.canvas("Disabled Canvas");
    EXPECT_EQ(late->referenceResolution, (engine::Vec2{480, 270}));
    EXPECT_EQ(late->object().getComponent<engine::ui::Canvas>()->camera.get(), cam->getComponent<engine::Camera>())
        << "a canvas without a camera takes the pixel-perfect one";
    // Disabling ends the subscription and enabling does not renew it, so this canvas keeps 480x270
    // through the change below.
    quitter->object().getComponent<PixelPerfectUI>()->setEnabled(false);
    quitter->object().getComponent<PixelPerfectUI>()->setEnabled(true);

    engine::Graphics::setScreenSize({2400, 1080});
    // The handlers run as they subscribed: early copies 480x270 from the camera, the camera then
    // works out 480x216, and late copies that.
    GameManager::gameManager()->data().newScreenResolution.raise();
    EXPECT_EQ(early->referenceResolution, (engine::Vec2{480, 270})) << "ran before the camera: the old resolution";
    EXPECT_EQ(late->referenceResolution, (engine::Vec2{480, 216}));
    EXPECT_EQ(quitter->referenceResolution, (engine::Vec2{480, 270})) << "disabled once: no longer follows";
    EXPECT_FLOAT_EQ(cam->getComponent<engine::Camera>()->orthographicSize, 108);
}
