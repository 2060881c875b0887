// Canvases drawn for real: the headless software renderer at 1920 x 1080, read
// back pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/PanelGroup.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using namespace engine;

class CanvasPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PlatformOptions o;
        o.headless = true;
        o.width = 1920;
        o.height = 1080;
        ASSERT_TRUE(Platform::init(o));
    }
    static void TearDownTestSuite() { Platform::shutdown(); }

    // A red 10 x 10 square in the middle, a label at the top-left corner.
    void build(ui::Canvas::Mode mode) {
        auto* root = h.object("Canvas");
        canvas = root->addComponent<ui::Canvas>();
        canvas->mode = mode;
        root->addComponent<ui::CanvasScaler>();
        auto* sq = h.object("Square", root);
        auto* r = sq->addComponent<ui::UiRect>();
        r->sizeDelta = {10, 10};
        sq->addComponent<ui::Image>()->color = {1, 0, 0, 1};
        auto* lo = h.object("Label", root);
        auto* lr = lo->addComponent<ui::UiRect>();
        lr->setAnchor({0, 1});
        lr->pivot = {0, 1};
        lr->sizeDelta = {100, 12};
        auto* l = lo->addComponent<ui::Label>();
        l->text = "<color=yellow>I</color>";
    }
    std::uint32_t pixel(int x, int y) {
        Graphics::setTarget(nullptr);
        std::vector<std::uint32_t> px;
        SizeI size;
        EXPECT_TRUE(Graphics::readPixels(px, size));
        return px[static_cast<std::size_t>(y) * size.w + x];
    }

    engine::testing::Harness h;
    ui::Canvas* canvas = nullptr;
};

TEST_F(CanvasPicture, AnOverlayCanvasDrawsInTheInterfacePass) {
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
    build(ui::Canvas::Mode::Overlay);
    h.frames(1);
    EXPECT_EQ(pixel(960, 540), 0xFF0000FFu);
    EXPECT_EQ(pixel(960 + 19, 540 + 19), 0xFF0000FFu);
    EXPECT_EQ(pixel(960 + 21, 540), 0x0000FFFFu) << "10 units are 40 pixels";
    // The label's "I" in yellow, in whole 4 x 4 blocks, near the corner.
    int yellow = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 40; ++x) yellow += pixel(x, y) == 0xFFFF00FFu;
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(yellow % 16, 0);
}

TEST_F(CanvasPicture, ACameraCanvasGoesThroughTheCamerasPixelPassPicture) {
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
    cam->renderSize = {480, 270};
    build(ui::Canvas::Mode::Camera);
    canvas->camera = Ref<Camera>(cam);
    h.frames(2);
    // Drawn in the 480 x 270 picture and copied up in 4 x 4 blocks.
    EXPECT_FLOAT_EQ(canvas->scale(), 1);
    EXPECT_EQ(pixel(960, 540), 0xFF0000FFu);
    EXPECT_EQ(pixel(960 - 20, 540 - 20), 0xFF0000FFu);
    EXPECT_EQ(pixel(960 + 21, 540), 0x0000FFFFu);
    // Without its camera the canvas draws over the screen, at the screen's scale.
    cam->setEnabled(false);
    EXPECT_EQ(canvas->drawingCamera(), nullptr);
    h.frames(1);
    EXPECT_FLOAT_EQ(canvas->scale(), 4);
    EXPECT_EQ(pixel(960 + 19, 540 + 19), 0xFF0000FFu);
}

TEST_F(CanvasPicture, SpritesAreScaledInWholeBlocksAndTintedByTheirPanels) {
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    build(ui::Canvas::Mode::Overlay);
    auto* o = h.object("Flag", &canvas->object());
    auto* r = o->addComponent<ui::UiRect>();
    r->anchoredPosition = {0, 40};
    r->sizeDelta = {20, 10};
    auto* img = o->addComponent<ui::Image>();
    img->sprite = Sprite::fromTexture(Texture::fromPixels(2, 1, {0xFF0000FFu, 0x00FF00FFu}));
    h.frames(1);
    // 20 x 10 units at (0, 40) from the middle: x 920..1000, y 360..400 on the screen.
    EXPECT_EQ(pixel(921, 361), 0xFF0000FFu);
    EXPECT_EQ(pixel(959, 399), 0xFF0000FFu);
    EXPECT_EQ(pixel(960, 361), 0x00FF00FFu);
    EXPECT_EQ(pixel(999, 399), 0x00FF00FFu);
    EXPECT_EQ(pixel(1000, 380), 0x000000FFu);
    // Half transparent with its panel: half the green over black; the kept copy is the same picture.
    o->addComponent<ui::PanelGroup>()->alpha = 0.5f;
    h.frames(1);
    const std::uint32_t g = (pixel(980, 380) >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<int>(g), 128, 2);
    EXPECT_EQ(pixel(940, 380) >> 24, (pixel(980, 380) >> 16) & 0xFF);
}
