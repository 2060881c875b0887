/*
 * Checks what the sprite pipeline puts on the screen, pixel by pixel. Each test places sprites in
 * front of a camera, runs frame() and compares the pixels it read back, so at() and count()
 * describe the latest frame only. With the default camera one unit is one pixel, world (0, 0) is
 * the corner where columns 31 and 32 meet rows 23 and 24, and world y grows up while screen y
 * grows down. Changes to a sprite or a setting show only after another frame(). Sorting layers,
 * the log and pixel making are reached through static calls, not the fixture, so tests that change
 * them put them back.
 */
#include <cmath>
#include <string>
#include <vector>

#include "PictureFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace picture;

TEST_F(PictureTest, SpriteLandsWithItsPivotOnTheObjectPosition) {
    camera();
    // 4 × 2 centred at (10, 5): x 32+10-2 .. 32+10+1, y 24-5-1 .. 24-5.
    sprite(solidSprite(4, 2, kRed), {10, 5, 0});
    // 3 × 3 with the pivot at its bottom-left corner at (-20, -10): it grows right and up.
    sprite(solidSprite(3, 3, kGreen, {0, 0}), {-20, -10, 0});
    frame();
    EXPECT_TRUE(filled(40, 18, 4, 2, kRed));
    // filled() looks only inside its rectangle. The count over the whole screen is what catches a
    // sprite that spills out or is drawn twice.
    EXPECT_EQ(count(kRed), 8) << "nothing else is red";
    // The left edge is 32-20 = 12 and the bottom edge is 24+10 = 34, so three rows upwards are
    // 31..33.
    EXPECT_TRUE(filled(12, 31, 3, 3, kGreen));
    EXPECT_EQ(count(kGreen), 9);
    EXPECT_EQ(at(0, 0), kBlack) << "the background colour fills the rest";
}

// Rounding has to go to the nearest column, not towards zero. World x -32.6 is screen x -0.6,
// which must become column -1; cutting off the fraction would give 0 and leave a stray pixel at
// the screen's edge.
TEST_F(PictureTest, PositionsBetweenPixelsSnapToTheNearestWholePixelOnBothSidesOfZero) {
    camera();
    struct Case {
        float x;
        int column;  // screen column of the 1-pixel sprite's left edge (pivot at its left)
    };
    // Screen x = 32 + world x; columns left of the screen's edge come out the same way.
    const Case cases[] = {{0.4f, 32}, {0.6f, 33}, {-0.4f, 32}, {-0.6f, 31}, {-32.6f, -1}, {-31.6f, 0}};
    // The pivot at the bottom-left puts the sprite's lower edge on world y 0, the line under row
    // 23, so that row holds the pixel in every case.
    auto* r = sprite(solidSprite(1, 1, kRed, {0, 0}), {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        r->transform().setPosition({c.x, 0, 0});
        frame();
        // Column -1 can't be read with at(): its index would land on the last pixel of the row
        // above. An empty screen is checked instead.
        if (c.column < 0) {
            EXPECT_EQ(count(kRed), 0);
        } else {
            EXPECT_EQ(at(c.column, 23), kRed);
            EXPECT_EQ(count(kRed), 1);
        }
    }
}

TEST_F(PictureTest, CameraPositionAndSizeMapWorldUnitsToPixels) {
    // The size is half the height of the view, so 12 gives 48 / 24 = 2 pixels per unit.
    auto* c = camera(12);  // view 24 units high: 2 pixels per unit
    c->transform().setPosition({5, 0, -10});
    sprite(solidSprite(2, 2, kRed), {5, 0, 0});  // at the camera's centre
    frame();
    EXPECT_TRUE(filled(30, 22, 4, 4, kRed)) << "2 × 2 units are 4 × 4 pixels about the centre";
    EXPECT_EQ(count(kRed), 16);
    // One unit right of and above the camera's centre is two pixels each way: x 32+2 = 34, y 24-2
    // = 22. The way back must give the same world point.
    const Vec3 p = c->worldToScreenPoint({6, 1, 0});
    EXPECT_FLOAT_EQ(p.x, 34);
    EXPECT_FLOAT_EQ(p.y, 22);
    const Vec3 back = c->screenToWorldPoint(p);
    EXPECT_FLOAT_EQ(back.x, 6);
    EXPECT_FLOAT_EQ(back.y, 1);
}

TEST_F(PictureTest, TintAlphaAndAmbientMultiplyThePicture) {
    auto* c = camera();
    c->backgroundColor = {0, 0, 1, 1};
    auto* tinted = sprite(solidSprite(2, 2, kWhite), {-10, 0, 0});
    tinted->color = {1, 0, 0, 1};
    auto* half = sprite(solidSprite(2, 2, kWhite), {0, 0, 0});
    half->color = {1, 1, 1, 0.5f};
    auto* hidden = sprite(solidSprite(2, 2, kWhite), {10, 0, 0});
    hidden->color = {1, 1, 1, 0};
    frame();
    EXPECT_EQ(at(22, 23), kRed);
    // Half of white plus half of blue gives 0.5 red, 0.5 green and 0.5+0.5 = 1 blue. The tolerance
    // leaves room for 8-bit rounding.
    const Color mixed = unpackRgba(at(32, 23));  // half white over blue
    EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.g, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.b, 1.0f, 0.02f);
    EXPECT_EQ(at(42, 23), kBlue) << "alpha 0 leaves the background";

    RenderSettings::setAmbientLight({0.5f, 0.25f, 1, 1});
    EXPECT_EQ(RenderSettings::ambientLight(), (Color{0.5f, 0.25f, 1, 1}));
    // The tint goes back to white so that the ambient colour alone is measured. With the red tint
    // left on, green and blue would be zero whatever the light.
    tinted->color = Color::white();
    frame();
    const Color dim = unpackRgba(at(22, 23));
    EXPECT_NEAR(dim.r, 0.5f, 0.01f);
    EXPECT_NEAR(dim.g, 0.25f, 0.01f);
    EXPECT_NEAR(dim.b, 1.0f, 0.01f);
    // This holds for a camera without a renderSize, which draws straight to the screen. A camera
    // with its own picture has its background multiplied too.
    EXPECT_EQ(at(0, 0), kBlue) << "the ambient colour tints the world's sprites, not the background";
}

// Plain, red covers world x 0..1 and green 1..2, columns 32 and 33. Mirrored about x = 0 they
// cover -1..0 and -2..-1, columns 31 and 30, so the sprite moves to the other side of the pivot
// instead of turning over in place.
TEST_F(PictureTest, FlipAndNegativeScaleMirrorAboutThePivot) {
    camera();
    // 2 × 1: left pixel red, right pixel green; pivot at the left edge.
    auto pair = Sprite::fromTexture(Texture::fromPixels(2, 1, {kRed, kGreen}), {0, 0});
    struct Case {
        const char* what;
        bool flipX;
        float scaleX;
        int redX, greenX;  // screen columns
    };
    // At x = 0 the pivot is the line between screen columns 31 and 32.
    const Case cases[] = {
        {"plain", false, 1, 32, 33},
        {"flipX mirrors about the pivot", true, 1, 31, 30},
        {"negative scale mirrors the same way", false, -1, 31, 30},
        {"flip and negative scale cancel", true, -1, 32, 33},
    };
    auto* r = sprite(pair, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->flipX = c.flipX;
        r->transform().setLocalScale({c.scaleX, 1, 1});
        frame();
        EXPECT_EQ(at(c.redX, 23), kRed);
        EXPECT_EQ(at(c.greenX, 23), kGreen);
        EXPECT_EQ(count(kRed), 1);
        EXPECT_EQ(count(kGreen), 1);
    }
}

TEST_F(PictureTest, SortingLayerThenOrderThenDistanceDecideWhatIsOnTop) {
    SortingLayers::set({"Back", "Default", "Front"});
    camera();
    struct Case {
        const char* what;
        const char* layerA;
        int orderA;
        float zA;
        const char* layerB;
        int orderB;
        float zB;
        std::uint32_t top;  // colour of the overlap: A red, B green
    };
    // Each case sets layer, order and z of both sprites, so nothing carries over from the case
    // before. The unknown layer needs order 1 against 0 to show that it is compared by order
    // inside Default.
    const Case cases[] = {
        {"same everything: the later one", "Default", 0, 0, "Default", 0, 0, kGreen},
        {"higher order on top", "Default", 5, 0, "Default", 1, 0, kRed},
        {"layer beats order", "Front", -3, 0, "Default", 100, 0, kRed},
        {"back layer under default", "Default", 0, 0, "Back", 9, 0, kRed},
        {"same order: nearer (smaller z) on top", "Default", 0, 1, "Default", 0, 4, kRed},
        {"unknown layer counts as Default", "Nowhere", 1, 0, "Default", 0, 0, kRed},
    };
    auto* a = sprite(solidSprite(4, 4, kRed), {0, 0, 0});
    // Must be added after the red one: the first case is a full tie, which the later sprite wins.
    // Red covers columns 30..33 and green 32..35, so 32 is shared while 30 and 35 belong to one
    // sprite each.
    auto* b = sprite(solidSprite(4, 4, kGreen), {2, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->sortingLayerName = c.layerA;
        a->sortingOrder = c.orderA;
        a->transform().setPosition({0, 0, c.zA});
        b->sortingLayerName = c.layerB;
        b->sortingOrder = c.orderB;
        b->transform().setPosition({2, 0, c.zB});
        frame();
        EXPECT_EQ(at(32, 23), c.top) << "the overlap";
        EXPECT_EQ(at(30, 23), kRed);
        EXPECT_EQ(at(35, 23), kGreen);
    }
    SortingLayers::set({"Default"});
}

// The half-pixel pivot leaves the bar lying across the line between columns 31 and 32, so the test
// measures the extent of the red pixels and doesn't name a column.
TEST_F(PictureTest, RotationTurnsCounterClockwiseAboutThePivot) {
    camera();
    // 5 × 1 bar, pivot at its left end, turned +90°: it points up from the position.
    auto* r = sprite(solidSprite(5, 1, kRed, {0, 0.5f}), {0, 0, 0});
    r->transform().setRotation(90);
    frame();
    EXPECT_EQ(count(kRed), 5);
    // The limits start outside the screen on the wrong side, so the first red pixel sets all four,
    // and a screen with no red fails the width check.
    int top = kH, bottom = -1, left = kW, right = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (at(x, y) == kRed) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(right - left, 0) << "one column wide";
    EXPECT_EQ(bottom - top, 4) << "five rows high";
    // A clockwise turn would reach down to about row 28.
    EXPECT_LE(bottom, 24) << "above the position (screen y 24)";
    EXPECT_GE(top, 19);
}

TEST_F(PictureTest, DisabledAndRemovedRenderersAreNotDrawn) {
    camera();
    auto* r = sprite(solidSprite(2, 2, kRed), {0, 0, 0});
    frame();
    EXPECT_EQ(count(kRed), 4);
    r->setEnabled(false);
    frame();
    EXPECT_EQ(count(kRed), 0);
    r->setEnabled(true);
    frame();
    EXPECT_EQ(count(kRed), 4);
    // The renderer goes with its object, so r must not be used from here on.
    h.world().destroy(&r->object());
    frame();  // removed at the end of this frame
    frame();
    EXPECT_EQ(count(kRed), 0);
    // The renderer has to leave the render system's list too, not just be skipped while drawing.
    EXPECT_EQ(RenderSystem::of(h.world()).rendererCount(), 0u);
}

// Copies are laid from the bottom-left corner, and the red pixel is the bottom-left one of its
// copy. Size 5 × 3 takes 3 × 2 copies; the cut right column and top row lose only green, so all 6
// reds stay. In the scaled case two copies, each with a red two pixels wide, give 4.
TEST_F(PictureTest, TiledSpritesRepeatOverTheirSizeWithTheLastCopiesCut) {
    camera();
    // A 2 × 2 picture: red bottom-left, green elsewhere, so every copy and every cut shows.
    auto tile = Sprite::fromTexture(Texture::fromPixels(2, 2, {kGreen, kGreen, kRed, kGreen}));
    struct Case {
        const char* what;
        Vec2 size;
        Vec3 scale;
        int left, top, w, h;  // the covered rectangle on screen
        int reds;
    };
    // Centred at (0, 0): screen (32, 24) is the middle of the rectangle.
    const Case cases[] = {
        {"whole copies", {6, 4}, {1, 1, 1}, 29, 22, 6, 4, 6},
        {"the top row and the right column cut", {5, 3}, {1, 1, 1}, 30, 23, 5, 3, 6},
        {"scaled with the object", {4, 2}, {2, 1, 1}, 28, 23, 8, 2, 4},
    };
    auto* r = sprite(tile, {0, 0, 0});
    r->drawMode = SpriteDrawMode::Tiled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->size = c.size;
        r->transform().setLocalScale(c.scale);
        frame();
        EXPECT_EQ(count(kRed) + count(kGreen), c.w * c.h) << "the rectangle and nothing more";
        EXPECT_EQ(count(kRed), c.reds);
        EXPECT_EQ(at(c.left, c.top + c.h - 1), kRed) << "a whole copy starts at the bottom-left corner";
        EXPECT_NE(at(c.left - 1, c.top + c.h - 1), kRed);
        EXPECT_NE(at(c.left + c.w, c.top), kGreen);
    }
    // A tiny picture over a huge rectangle would be millions of copies: nothing is drawn.
    r->transform().setLocalScale({1, 1, 1});
    // This asks for 5000 × 5000 = 25 million copies. The sprite is dropped whole, even though only
    // a few hundred copies would fall on the screen.
    r->size = {1e4f, 1e4f};
    frame();
    EXPECT_EQ(count(kRed) + count(kGreen), 0);
    r->drawMode = SpriteDrawMode::Simple;
    frame();
    EXPECT_EQ(count(kRed) + count(kGreen), 4) << "simple mode ignores the size";
}

TEST_F(PictureTest, FramesWithoutPixelsDrawNothingButGiveTheDrawingsWarningsInTheirFrame) {
    std::vector<std::string> warnings;
    Log::messageReceived().add(&warnings, [&warnings](const std::string& text, LogLevel level) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    // Puts pixel making back and removes the log handler even when an ASSERT leaves the test
    // early. Declared after the warnings it points to, it is destroyed before them, so the handler
    // never outlives the vector it writes to.
    struct Back {
        std::vector<std::string>* w;
        ~Back() {
            Graphics::setMakingPixels(true);
            Log::messageReceived().remove(w);
        }
    } back{&warnings};
    camera();
    sprite(solidSprite(2, 2, kRed), {0, 0, 0});
    auto* huge = sprite(solidSprite(1, 1, kGreen), {10, 0, 0});
    huge->drawMode = SpriteDrawMode::Tiled;
    huge->size = {1e4f, 1e4f};
    // Added last, yet its warning is expected first: the order of the warnings is not the order in
    // which the sprites were added.
    auto* stray = sprite(solidSprite(2, 2, kBlue), {-10, 0, 0});
    stray->sortingLayerName = "NoLayerOfThisName";

    Graphics::setMakingPixels(false);
    frame();
    EXPECT_EQ(count(kRed) + count(kBlue), 0) << "nothing drawn";
    // Stops the test here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(warnings.size(), 2u) << "the warnings of a drawn frame, in the same order";
    EXPECT_NE(warnings[0].find("NoLayerOfThisName"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("takes more than"), std::string::npos) << warnings[1];

    Graphics::setMakingPixels(true);
    frame();
    EXPECT_EQ(count(kRed), 4) << "the next drawn frame is the whole picture";
    // The unknown layer costs a warning but not the picture: the sprite is still drawn.
    EXPECT_EQ(count(kBlue), 4);
    EXPECT_EQ(warnings.size(), 2u) << "each said once";
}

// The silhouette keeps each pixel's alpha and turns its colour white, so 0xFF0000FF becomes
// 0xFFFFFFFF and 0xFF000000 becomes 0xFFFFFF00. That is why the see-through pixel shows the
// background even during a flash.
TEST_F(PictureTest, AFlashingSpriteIsItsWhiteSilhouetteUntintedWhateverTheSky) {
    auto* c = camera();
    c->backgroundColor = {0, 0, 1, 1};
    // 2 × 1: a red pixel and a see-through one.
    auto pair = Sprite::fromTexture(Texture::fromPixels(2, 1, {kRed, 0xFF000000u}), {0, 0});
    auto* r = sprite(pair, {0, 0, 0});
    RenderSettings::setAmbientLight({0.5f, 0.5f, 0.5f, 1});
    // A flash of 0.1 already gives full white; the value is not a blend strength.
    r->flash = 0.1f;
    frame();
    EXPECT_EQ(at(32, 23), kWhite) << "the opaque pixel shows white, not dimmed by the night";
    EXPECT_EQ(at(33, 23), kBlue) << "the see-through pixel stays see-through";
    r->flash = 0;
    frame();
    const Color back = unpackRgba(at(32, 23));
    EXPECT_NEAR(back.r, 0.5f, 0.01f) << "the flash over, the sprite is its own colour under the sky again";
    EXPECT_NEAR(back.g, 0.0f, 0.01f);
    const auto& white = pair->texture->silhouette();
    ASSERT_TRUE(white);
    EXPECT_EQ(white.get(), pair->texture->silhouette().get()) << "made once";
    EXPECT_EQ(white->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(white->pixel(1, 0), 0xFFFFFF00u);
    EXPECT_FALSE(Texture::renderTarget(4, 4)->silhouette()) << "a render target has no pixels of its own to copy";
    // The ambient light is not part of the fixture, so without this it would go on dimming sprites
    // in later tests.
    RenderSettings::setAmbientLight(Color::white());
}
