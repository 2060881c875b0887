// Text of a camera canvas on screens that are not a whole multiple of the
// 480-column picture, drawn by the headless software renderer and read back:
// every font pixel is the same square of screen pixels, and the scene fade
// darkens the interface as it darkens the picture beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// A copy of the screen taken at one moment, stored row by row from the top left, so pixel (x, y)
// lies at y * w + x. It does not follow later frames, and at() does no bounds check.
struct Screen {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
};

// The target is set back to the screen first, so the read does not depend on what was drawn into
// last. A failed read is noted with EXPECT, since ASSERT cannot be used in a function that returns
// a value.
Screen readScreen() {
    Screen s;
    Graphics::setTarget(nullptr);
    SizeI size;
    EXPECT_TRUE(Graphics::readPixels(s.px, size));
    s.w = size.w;
    s.h = size.h;
    return s;
}

// A run of the game's own shape: a camera drawing a 480-column picture scaled up
// to the whole screen, and an interface canvas drawn through it.
class CameraCanvas {
public:
    CameraCanvas(engine::testing::Harness& h, SizeI screen) {
        cam = h.object("Camera")->addComponent<Camera>();
        cam->backgroundColor = Color::black();
        // The picture keeps the shape of the screen: 1280x720 gives 480 * 720 / 1280 = 270 rows,
        // and 1366x768 gives 269.87, rounded to 270.
        int rows = static_cast<int>(std::lround(480.0 * screen.h / screen.w));
        // An odd count goes up by one, so that half of it, used for the camera below, is a whole
        // number.
        rows += rows % 2;
        cam->renderSize = {480, rows};
        cam->orthographicSize = static_cast<float>(rows) / 2;
        auto* root = h.object("Canvas");
        canvas = root->addComponent<ui::Canvas>();
        canvas->mode = ui::Canvas::Mode::Camera;
        canvas->camera = Ref<Camera>(cam);
        root->addComponent<ui::CanvasScaler>();
    }
    // A label at a position off the whole canvas units, in the game's own font.
    ui::Label* label(engine::testing::Harness& h, const std::string& text, Vec2 at, Vec2 size) {
        auto* o = h.object("Label", &canvas->object());
        auto* r = o->addComponent<ui::UiRect>();
        // Anchor and pivot are both the top left corner, so a positive x moves the label right and
        // a negative y moves it down.
        r->setAnchor({0, 1});
        r->pivot = {0, 1};
        r->anchoredPosition = at;
        r->sizeDelta = size;
        auto* l = o->addComponent<ui::Label>();
        std::string error;
        l->setFont(ui::Font::fromDescription(std::string(GAME_SOURCE_DIR) + "/assets/fonts/default.json", error));
        EXPECT_TRUE(l->fontAsset()) << error;
        l->text = text;
        // A label starts on one line here; a test that needs wrapping turns it on afterwards.
        l->wrap = false;
        return l;
    }
    Camera* cam = nullptr;
    ui::Canvas* canvas = nullptr;
};

// Ink of a font's glyphs for a line of text.
long fontInk(const ui::Font& f, const std::u32string& text) {
    long n = 0;
    for (char32_t c : text) {
        if (c == U' ') continue;
        const ui::Glyph& g = f.glyph(c);
        for (std::uint8_t m : g.mask) n += m != 0;
    }
    return n;
}

}  // namespace

// The scale-ups are 1280 / 480 = 2.67, 1366 / 480 = 2.85, 800 / 480 = 1.67, 1024 / 480 = 2.13 and
// exactly 5 for 2400, so the table covers rounding up, rounding down and a whole multiple.
TEST(TextStroke, EveryFontPixelIsTheSameSquareOfScreenPixelsAtEveryWidth) {
    const struct {
        SizeI screen;
        int pixel;  // screen pixels per font pixel: the nearest whole number to the scale-up
    } cases[] = {{{1280, 720}, 3}, {{1366, 768}, 3}, {{800, 600}, 2}, {{1024, 768}, 2}, {{2400, 1080}, 5}};
    const std::string text = "жЖшШmМ#Юы";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.w) + "x" + std::to_string(c.screen.h));
        PlatformOptions o;
        o.headless = true;
        o.width = c.screen.w;
        o.height = c.screen.h;
        ASSERT_TRUE(Platform::init(o));
        {
            // The harness and its scene live in this inner block so that they are gone before
            // Platform::shutdown() runs.
            engine::testing::Harness h;
            CameraCanvas scene(h, c.screen);
            // The fractions are deliberate: at 1280 wide, 10.4 units come to 27.73 screen pixels,
            // so the label has to find whole screen pixels by itself.
            ui::Label* label = scene.label(h, text, {10.4f, -20.6f}, {200, 12});
            h.frames(2);
            EXPECT_EQ(label->drawnPixelSize(), c.pixel);
            const Screen s = readScreen();
            ASSERT_EQ(s.w, c.screen.w);
            // The ink's corner is the corner of the grid of font pixels.
            int x0 = INT_MAX, y0 = INT_MAX;
            long ink = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    if (s.at(x, y) == 0xFFFFFFFFu) {
                        // The smallest column and the smallest row are sought separately; they may
                        // come from different letters, and together they give the corner of the
                        // grid.
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        ++ink;
                    }
            // Without ink x0 and y0 would still be INT_MAX, and y0 + k below would overflow.
            ASSERT_GT(ink, 0);
            const int k = c.pixel;
            long mixed = 0;
            // Steps from square to square of the font pixel grid. A square that would reach past
            // the screen's edge is left out, so at() stays inside the buffer.
            for (int y = y0; y + k <= s.h; y += k)
                for (int x = x0; x + k <= s.w; x += k) {
                    // A square passes when its k * k pixels are all white or all not white. A
                    // stroke 2 pixels wide at k = 3 leaves a column of another kind in its square
                    // and is counted as mixed.
                    const bool first = s.at(x, y) == 0xFFFFFFFFu;
                    bool same = true;
                    for (int dy = 0; dy < k; ++dy)
                        for (int dx = 0; dx < k; ++dx) same = same && (s.at(x + dx, y + dy) == 0xFFFFFFFFu) == first;
                    mixed += !same;
                }
            EXPECT_EQ(mixed, 0) << "squares of " << k << " pixels that are part ink: strokes of uneven width";
            // The grid check alone would accept a letter with whole squares missing, so the total
            // is compared too: at 3 screen pixels per font pixel, each set mask cell must give 9
            // white ones. Only exact white counts, so a blended edge would show up as missing ink.
            EXPECT_EQ(ink, fontInk(*label->fontAsset(), decodeUtf8(text)) * k * k)
                << "every font pixel of every letter is on the screen, none merged into its neighbour";
        }
        Platform::shutdown();
    }
    Graphics::setScreenSize({1280, 720});  // the size the other tests expect
}

// The nearest whole size gives way when the text does not fit its box. The scale-up here is 2.67,
// so the choice is between 3 and 2.
TEST(TextStroke, TextTooWideAtTheNearestSizeTakesTheSmallerOne) {
    PlatformOptions o;
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    ASSERT_TRUE(Platform::init(o));
    {
        engine::testing::Harness h;
        CameraCanvas scene(h, {1280, 720});
        // 8 letters of 6 font pixels fill 48 canvas units: 128 screen pixels, 144 at 3 a font pixel.
        ui::Label* tight = scene.label(h, "Рекорды!", {4, -4}, {48, 12});
        // The same text in 60 units has 160 screen pixels, enough for the 144 it takes at size 3.
        ui::Label* roomy = scene.label(h, "Рекорды!", {4, -40}, {60, 12});
        // The box is 56 * 2.67 = 149 screen pixels wide. At six font pixels a letter the nine
        // characters take 162 at size 3, so the line has to break at the space, and the height of
        // 30 units leaves room for the second line.
        ui::Label* wrapped = scene.label(h, "два слова", {4, -80}, {56, 30});
        wrapped->wrap = true;
        h.frames(2);
        EXPECT_EQ(tight->drawnPixelSize(), 2) << "3 would run out of its box";
        EXPECT_EQ(roomy->drawnPixelSize(), 3);
        EXPECT_EQ(wrapped->drawnPixelSize(), 3) << "a second line fits its box";
        // Nine letters without a space take 162 pixels at size 3 and 108 at size 2, against the
        // 149 of the box. The same label is reused, so this also checks that the size is chosen
        // again when the text changes.
        wrapped->text = "двуслогий";  // one word: 3 would split it, 2 keeps it whole as 2.67 does
        h.frames(1);
        EXPECT_EQ(wrapped->drawnPixelSize(), 2);
    }
    Platform::shutdown();
    Graphics::setScreenSize({1280, 720});
}

namespace {

// Asks for a black fade before a frame is drawn, reading opacity at that moment, so a test can
// change the field between frames and see it in the next one.
class PictureFade : public Component {
public:
    float opacity = 0.5f;
    void beforeDraw() override { RenderSystem::of(world()).fadePicture({0, 0, 0, opacity}); }
};

}  // namespace

TEST(TextStroke, TheSceneFadeDarkensTheInterfaceAsItDarkensThePicture) {
    PlatformOptions o;
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    ASSERT_TRUE(Platform::init(o));
    {
        engine::testing::Harness h;
        CameraCanvas scene(h, {1280, 720});
        scene.cam->backgroundColor = Color::white();
        ui::Label* text = scene.label(h, "###", {100, -100}, {60, 12});
        // Yellow has no blue, which tells faded text (0.5, 0.5, 0) from the faded white ground
        // (0.5, 0.5, 0.5).
        text->color = {1, 1, 0, 1};
        auto addImage = [&](Vec2 at, bool picture) {
            auto* io = h.object("Image", &scene.canvas->object());
            auto* r = io->addComponent<ui::UiRect>();
            r->setAnchor({0, 1});
            r->pivot = {0, 1};
            r->anchoredPosition = at;
            r->sizeDelta = {20, 20};
            auto* img = io->addComponent<ui::Image>();
            // Two texture pixels, red on the left and green on the right, stretched over 20 units,
            // so one image gives two colours to sample.
            if (picture) img->sprite = Sprite::fromTexture(Texture::fromPixels(2, 1, {0xFF0000FFu, 0x00FF00FFu}));
            else img->color = {0, 0, 1, 1};
        };
        addImage({10, -10}, false);
        addImage({40, -10}, true);
        auto* fade = h.object("Fade")->addComponent<PictureFade>();
        h.frames(2);
        // Checked before the colours, so that a fade that was not applied is reported as such.
        ASSERT_TRUE(RenderSystem::of(h.world()).pictureFaded());
        Screen s = readScreen();
        // The sample points follow from the scale-up of 2.67: the fill covers about 27 to 80 in
        // both directions, the picture 107 to 160 across with its colours meeting at 133, and
        // (640, 600) lies clear of the interface.
        const Color ground = unpackRgba(s.at(640, 600)), fill = unpackRgba(s.at(50, 50)),
                    red = unpackRgba(s.at(120, 50)), green = unpackRgba(s.at(150, 50));
        EXPECT_NEAR(ground.r, 0.5f, 0.01f) << "the picture";
        EXPECT_NEAR(fill.b, 0.5f, 0.01f) << "a filled rectangle";
        EXPECT_NEAR(red.r, 0.5f, 0.01f) << "a picture of the interface";
        EXPECT_NEAR(green.g, 0.5f, 0.01f);
        int yellow = 0;
        // The label's box covers about x 267 to 427 and y 267 to 299, so this window holds all of
        // it.
        for (int y = 260; y < 300; ++y)
            for (int x = 260; x < 460; ++x) {
                const Color c = unpackRgba(s.at(x, y));
                yellow += std::abs(c.r - 0.5f) < 0.01f && std::abs(c.g - 0.5f) < 0.01f && c.b < 0.01f;
            }
        EXPECT_GT(yellow, 0) << "the text at half its yellow";
        fade->opacity = 1;
        h.frames(1);
        s = readScreen();
        long lit = 0;
        // The lowest byte is alpha and is masked out; what remains is red, green and blue.
        for (std::uint32_t p : s.px) lit += (p & 0xFFFFFF00u) != 0;
        EXPECT_EQ(lit, 0) << "all black at the end of a fade out, the interface too";
    }
    Platform::shutdown();
    Graphics::setScreenSize({1280, 720});
}
