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
    struct Case {
        int w, h;
        int scale;
        float size;
        int resY;
    };
    const Case cases[] = {
        {1920, 1080, 4, 135, 270}, {2400, 1080, 5, 108, 216}, {1280, 720, 2, 180, 270}, {800, 600, 1, 300, 360},
        {480, 270, 1, 135, 270},   // exactly 480 across
        {959, 540, 1, 270, 270},   // still scale 1
        {960, 540, 2, 135, 270},   // scale 2
        {480, 337, 1, 168, 338},   // an odd height is made even
        {480, 338, 1, 169, 338},
        {320, 240, 1, 120, 360},   // narrower than 480: scale 1, the view is wider than the game resolution
    };
    for (const Case& c : cases) {
        const PixelPerfectSize s = pixelPerfectSize(c.w, c.h, c.w, c.h);
        EXPECT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.orthographicSize, c.size) << c.w << "x" << c.h;
        EXPECT_EQ(s.resolution, (ScreenResolution{480, c.resY})) << c.w << "x" << c.h;
    }
    // 480 * 9 / 16 = 270 exactly; 480 * 0.5625390625 = 270.02 rounds to 270; halves go to the even neighbour.
    EXPECT_EQ(pixelPerfectSize(1000, 1000, 960, 541).resolution.y, 270);  // 270.5 -> 270
    EXPECT_EQ(pixelPerfectSize(1000, 1000, 960, 543).resolution.y, 272);  // 271.5 -> 272
}

namespace {
struct Scene {
    Harness h;
    engine::Object* managerObj;
    Scene() {
        GameManager::resetStaticState();
        engine::Graphics::setScreenSize({1920, 1080});
        managerObj = h.object("GameManager");
        managerObj->addComponent<GameManager>();
    }
    ~Scene() { GameManager::resetStaticState(); }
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
    early->referenceResolution = {1, 1};
    engine::Object* cam = s.camera("Main Camera");
    engine::ui::CanvasScaler* late = s.canvas("Late Canvas");
    engine::ui::CanvasScaler* quitter = s.canvas("Disabled Canvas");
    EXPECT_EQ(late->referenceResolution, (engine::Vec2{480, 270}));
    EXPECT_EQ(late->object().getComponent<engine::ui::Canvas>()->camera.get(), cam->getComponent<engine::Camera>())
        << "a canvas without a camera takes the pixel-perfect one";
    quitter->object().getComponent<PixelPerfectUI>()->setEnabled(false);
    quitter->object().getComponent<PixelPerfectUI>()->setEnabled(true);

    engine::Graphics::setScreenSize({2400, 1080});
    GameManager::gameManager()->data().newScreenResolution.raise();
    EXPECT_EQ(early->referenceResolution, (engine::Vec2{480, 270})) << "ran before the camera: the old resolution";
    EXPECT_EQ(late->referenceResolution, (engine::Vec2{480, 216}));
    EXPECT_EQ(quitter->referenceResolution, (engine::Vec2{480, 270})) << "disabled once: no longer follows";
    EXPECT_FLOAT_EQ(cam->getComponent<engine::Camera>()->orthographicSize, 108);
}
