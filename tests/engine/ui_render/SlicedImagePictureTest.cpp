// 9-sliced images drawn for real: the headless software renderer at 1920 x 1080
// (4 target pixels per canvas unit), read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/data/Blueprint.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

constexpr std::uint32_t kBackground = 0x000000FFu;
// One colour for each of the nine pieces, rows from the top.
constexpr std::uint32_t kPiece[3][3] = {{0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu},
                                        {0xFFFF00FFu, 0xFFFFFFFFu, 0x00FFFFFFu},
                                        {0xFF00FFFFu, 0x808080FFu, 0xFF8000FFu}};

// An 8 x 6 sprite with the border [left 1, bottom 2, right 3, top 1]: columns 1 | 4 | 3
// and rows 1 | 3 | 2 wide, each piece in its own colour.
std::shared_ptr<Sprite> framedSprite() {
    const int cols[8] = {0, 1, 1, 1, 1, 2, 2, 2};
    const int rows[6] = {0, 1, 1, 1, 2, 2};
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) px.push_back(kPiece[rows[y]][cols[x]]);
    auto s = Sprite::fromTexture(Texture::fromPixels(8, 6, px, "frame"));
    s->border = {1, 2, 3, 1};
    return s;
}

}  // namespace

class SlicedPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PlatformOptions o;
        o.headless = true;
        o.width = 1920;
        o.height = 1080;
        ASSERT_TRUE(Platform::init(o));
    }
    static void TearDownTestSuite() { Platform::shutdown(); }

    void SetUp() override {
        h.object("Camera")->addComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
        root = h.object("Canvas");
        root->addComponent<ui::Canvas>();
        root->addComponent<ui::CanvasScaler>();
    }
    ui::Image* image(Vec2 pos, Vec2 size, ui::Image::Type type) {
        auto* o = h.object("Frame", root);
        auto* r = o->addComponent<ui::UiRect>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        auto* img = o->addComponent<ui::Image>();
        img->sprite = framedSprite();
        img->type = type;
        return img;
    }
    void frame() {
        h.frames(1);
        Graphics::setTarget(nullptr);
        ASSERT_TRUE(Graphics::readPixels(px, size));
    }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * size.w + x]; }
    // The picture between the cuts xs (left to right) and ys (top to bottom) is the
    // nine pieces, and black just outside; an empty column or row is skipped.
    ::testing::AssertionResult pieces(const int (&xs)[4], const int (&ys)[4]) const {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                for (int y = ys[row]; y < ys[row + 1]; ++y)
                    for (int x = xs[col]; x < xs[col + 1]; ++x)
                        if (at(x, y) != kPiece[row][col])
                            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") of piece " << row
                                                                 << "," << col << " is " << std::hex << at(x, y);
        for (int y = ys[0] - 1; y <= ys[3]; ++y)
            for (int x : {xs[0] - 1, xs[3]})
                if (at(x, y) != kBackground) return ::testing::AssertionFailure() << "drawn outside at " << x << ", " << y;
        for (int x = xs[0]; x < xs[3]; ++x)
            for (int y : {ys[0] - 1, ys[3]})
                if (at(x, y) != kBackground) return ::testing::AssertionFailure() << "drawn outside at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }

    engine::testing::Harness h;
    Object* root = nullptr;
    std::vector<std::uint32_t> px;
    SizeI size;
};

TEST_F(SlicedPicture, CornersKeepTheirSizeEdgesAndMiddleStretch) {
    using T = ui::Image::Type;
    struct Case {
        const char* what;
        T type;
        Vec2 size;  // canvas units, centred on the screen's middle (960, 540) unless moved
        int xs[4], ys[4];
        Vec2 pos{0, 0};
        float fill = 1;
        ui::Image::FillMethod method = ui::Image::FillMethod::Horizontal;
    };
    const Case cases[] = {
        // 160 x 120 pixels: corners of 1 x 1, 3 x 2 ... border pixels at 4 target pixels each.
        {"sliced", T::Sliced, {40, 30}, {880, 884, 1028, 1040}, {480, 484, 592, 600}},
        {"sliced, wider and lower", T::Sliced, {100, 8}, {760, 764, 1148, 1160}, {524, 528, 548, 556}},
        // The border is exactly as big as the rectangle: no middle.
        {"sliced, border only", T::Sliced, {4, 3}, {952, 956, 956, 968}, {534, 538, 538, 546}},
        // 8 x 6 pixels, smaller than the 16 x 12 of the border: every border halves.
        {"sliced, tiny", T::Sliced, {2, 1.5f}, {956, 958, 958, 964}, {537, 539, 539, 543}},
        // Simple stretches the whole sprite: 20 pixels per sprite pixel.
        {"simple", T::Simple, {40, 30}, {880, 900, 980, 1040}, {480, 500, 560, 600}},
        // Off the pixel grid (881.2 .. 1041.6, 478.6 .. 599.8): cut on whole pixels, no seams, corners whole.
        {"sliced, between pixels", T::Sliced, {40.1f, 30.3f}, {881, 885, 1030, 1042}, {479, 483, 592, 600}, {0.35f, 0.2f}},
        // A fill shows part of the framed rectangle: its left half, its lower half.
        {"sliced, half filled", T::Sliced, {40, 30}, {880, 884, 960, 960}, {480, 484, 592, 600}, {0, 0}, 0.5f},
        {"sliced, half filled upward", T::Sliced, {40, 30}, {880, 884, 1028, 1040}, {540, 540, 592, 600}, {0, 0}, 0.5f,
         ui::Image::FillMethod::Vertical},
        {"simple, half filled", T::Simple, {40, 30}, {880, 900, 960, 960}, {480, 500, 560, 600}, {0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* img = image(c.pos, c.size, c.type);
        img->fillAmount = c.fill;
        img->fillMethod = c.method;
        frame();
        EXPECT_TRUE(pieces(c.xs, c.ys));
        h.world().destroyImmediate(&img->object());
    }
}

TEST_F(SlicedPicture, SceneDataSlicesTheShippedPanelByItsSheetBorder) {
    registerRenderComponents();
    registerUiComponents();
    const auto result = compileDocument("templates/frame.json", R"({
        "name": "Frame",
        "components": [
            {"type": "UiRect", "fields": {"sizeDelta": [60, 40]}},
            {"type": "Image", "fields": {"sprite": "ui/panel", "type": "Sliced"}}
        ]})", DocumentKind::Template);
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    auto objects = result.blueprint->instantiate(h.world());
    objects.front()->transform().setParent(&root->transform(), false);
    h.world().finishBuilding(objects.front());
    auto* img = objects.front()->getComponent<ui::Image>();
    ASSERT_TRUE(img && img->sprite);
    EXPECT_EQ(img->type, ui::Image::Type::Sliced);
    EXPECT_EQ(img->sprite->border, (SpriteBorder{6, 6, 6, 6}));
    frame();
    // 240 x 160 pixels from (840, 460); the panel's 24 x 24 pixels are sliced at 6 | 12 | 6:
    // its top-left 6 x 6 corner is drawn 24 x 24, pixel for pixel in 4 x 4 blocks.
    const auto& texture = *img->sprite->texture;
    const RectI r = img->sprite->rect;
    int opaque = 0;
    auto same = [&](int sx, int sy, int x, int y) {
        const std::uint32_t want = texture.pixel(r.x + sx, r.y + sy);
        if ((want & 0xFF) != 0xFF) return;  // see-through pixels blend with the background
        ++opaque;
        EXPECT_EQ(at(x, y), want) << "sprite pixel " << sx << ", " << sy;
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            same(x, y, 840 + 4 * x + 3, 460 + 4 * y + 3);                     // top-left
            same(18 + x, 18 + y, 1080 - 24 + 4 * x, 620 - 24 + 4 * y);        // bottom-right
        }
    EXPECT_GT(opaque, 36);
}
