#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/Utf8.h"

using namespace engine::ui;
using engine::Color;

namespace {

std::shared_ptr<Font> font(const std::string& name) {
    std::string error;
    auto f = Font::fromDescription(std::string(GAME_SOURCE_DIR) + "/assets/fonts/" + name + ".json", error);
    EXPECT_TRUE(f) << error;
    return f;
}

// The text of each laid-out line, by glyph rows.
std::vector<std::string> lines(const TextLayout& l) {
    std::vector<std::string> out;
    int lastY = -100000;
    for (const PlacedGlyph& g : l.glyphs) {
        if (g.y != lastY) {
            out.emplace_back();
            lastY = g.y;
        }
        appendUtf8(out.back(), g.code);
    }
    return out;
}

int inkPixels(const Glyph& g) {
    int n = 0;
    for (auto m : g.mask) n += m;
    return n;
}

}  // namespace

TEST(PixelFont, TheShippedFontsHaveLatinCyrillicAndSpanishLettersAt8To12Pixels) {
    struct Want {
        const char* name;
        int height;
    };
    for (Want w : {Want{"small", 8}, Want{"default", 10}, Want{"large", 12}}) {
        SCOPED_TRACE(w.name);
        auto f = font(w.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->height(), w.height);
        for (char32_t c : decodeUtf8("AZaz09ЖЩЫЭЮЯжщыэюяЁёÑñáéíóúü¿¡")) {
            EXPECT_TRUE(f->provides(c)) << static_cast<unsigned>(c);
            EXPECT_GT(inkPixels(f->glyph(c)), 3) << static_cast<unsigned>(c);
        }
        // Letters that look different are drawn differently.
        EXPECT_NE(f->glyph(U'Е').mask, f->glyph(U'Ё').mask);
        EXPECT_NE(f->glyph(U'n').mask, f->glyph(U'ñ').mask);
        EXPECT_EQ(f->glyph(U' ').advance, f->glyph(U'W').advance);  // monospaced
    }
}

TEST(PixelFont, MissingLettersAndBadDescriptions) {
    auto f = font("default");
    ASSERT_TRUE(f);
    // A letter the font does not have is drawn as its question mark.
    EXPECT_EQ(f->glyph(U'\U0001F600').mask, f->glyph(U'?').mask);
    EXPECT_EQ(f->glyph(U'\t').advance, 4 * f->glyph(U' ').advance);

    std::string error;
    EXPECT_FALSE(Font::fromDescription("/nonexistent/font.json", error));
    EXPECT_NE(error.find("/nonexistent/font.json"), std::string::npos);
    const std::string bad = ::testing::TempDir() + "/bad-font.json";
    FILE* out = std::fopen(bad.c_str(), "w");
    std::fputs("{\"files\": [\"/nonexistent/5x8.pcf.gz\"]}", out);
    std::fclose(out);
    EXPECT_FALSE(Font::fromDescription(bad, error));
    EXPECT_NE(error.find("xfonts-base"), std::string::npos) << error;

    // A letter drawn by us must have one row per pixel row of the font.
    out = std::fopen(bad.c_str(), "w");
    std::fputs("{\"files\": [\"/usr/share/fonts/X11/misc/6x10.pcf.gz\"], \"patches\": {\"x\": [\"##\"]}}", out);
    std::fclose(out);
    EXPECT_FALSE(Font::fromDescription(bad, error));
    EXPECT_NE(error.find("patch \"x\": needs 10 rows"), std::string::npos) << error;
    // The shipped patches are in use: the default font's full stop is a square dot.
    const Glyph& dot = f->glyph(U'.');
    EXPECT_TRUE(dot.ink(2, 6) && dot.ink(3, 6) && dot.ink(2, 7) && dot.ink(3, 7));
    EXPECT_EQ(inkPixels(dot), 4);
}

TEST(TextLayout, LineBreaksWrappingAndAlignment) {
    auto f = font("default");  // 6 pixels a letter, 11 a line
    ASSERT_TRUE(f);
    const int A = 6, L = 11;
    auto lay = [&](const std::string& text, int w, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
        TextStyle s{f.get(), 1, a, wrap, 0};
        return layoutText(parseRichText(text, Color::white()), s, w, 40);
    };
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"one two three", 100, {"onetwothree"}},
        {"one two three", 7 * A, {"onetwo", "three"}},          // wraps at the blank
        {"one\ntwo", 100, {"one", "two"}},                      // line break
        {"one\r\ntwo", 100, {"one", "two"}},
        {"abcdefghij", 4 * A, {"abcd", "efgh", "ij"}},           // a word wider than the box is split
        {"ab    cd", 3 * A, {"ab", "cd"}},                       // blanks at the wrap are dropped
        {"<color=red>Жёлтый</color> цвет", 7 * A, {"Жёлтый", "цвет"}},  // tags take no room
        {"a 999\u00A0999", 8 * A, {"a", "999999"}},  // a no-break space (Russian digit groups) holds
    };
    for (const Case& c : cases) EXPECT_EQ(lines(lay(c.text, c.width)), c.want) << c.text;

    // Without wrapping a line runs past the box.
    EXPECT_EQ(lines(lay("one two three", 4 * A, TextAnchor::UpperLeft, false)).size(), 1u);

    // Alignment of each line and of the block, in a 60 x 40 box.
    const auto two = lay("abcd\nab", 60, TextAnchor::UpperRight);
    ASSERT_EQ(two.glyphs.size(), 6u);
    EXPECT_EQ(two.glyphs[0].x, 60 - 4 * A);
    EXPECT_EQ(two.glyphs[4].x, 60 - 2 * A);
    EXPECT_EQ(two.glyphs[4].y, L);
    const auto mid = lay("ab", 60, TextAnchor::MiddleCenter);
    EXPECT_EQ(mid.glyphs[0].x, (60 - 2 * A) / 2);
    EXPECT_EQ(mid.glyphs[0].y, (40 - (L)) / 2);
    const auto low = lay("ab\ncd", 60, TextAnchor::LowerLeft);
    EXPECT_EQ(low.glyphs[0].y, 40 - 2 * L);
    EXPECT_EQ(low.height, 2 * L);
    // Trailing blanks do not push a centred line off centre.
    EXPECT_EQ(lay("ab   ", 60, TextAnchor::UpperCenter).glyphs[0].x, (60 - 2 * A) / 2);
}

TEST(TextRaster, FontPixelsBecomeWholeBlocksInTheirColours) {
    auto f = font("small");
    ASSERT_TRUE(f);
    TextStyle s{f.get(), 2, TextAnchor::UpperLeft, false, 0};
    const auto layout = layoutText(parseRichText("<color=red>I</color>I", Color{0, 0, 1, 1}), s, 100, 40);
    TextImage img;
    rasterizeText(layout, 2, img);
    ASSERT_GT(img.bitmap.width, 0);
    // Every pixel is transparent, pure red or pure blue, and each 2 x 2 block is one colour.
    int red = 0, blue = 0;
    for (int y = 0; y < img.bitmap.height; ++y)
        for (int x = 0; x < img.bitmap.width; ++x) {
            const auto p = img.bitmap.at(x, y);
            if (p == 0xFF0000FFu) ++red;
            else if (p == 0x0000FFFFu) ++blue;
            else EXPECT_EQ(p, 0u);
            EXPECT_EQ(p, img.bitmap.at(x - (x + img.offsetX) % 2, y - (y + img.offsetY) % 2));
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, blue);  // the same letter in two colours
}

TEST(TextRaster, InkRectanglesCoverEveryInkPixelOnceInItsColour) {
    auto f = font("default");
    ASSERT_TRUE(f);
    TextStyle s{f.get(), 2, TextAnchor::UpperLeft, true, 0};
    const auto layout = layoutText(
        parseRichText("<color=red>Жёлтый</color> ¿Qué? <color=#E7894EFF>mm</color>\nIIll", Color::white()), s, 120, 60);
    TextImage img;
    rasterizeText(layout, 2, img);
    const auto rects = inkRects(img.bitmap);
    Bitmap painted;
    painted.resize(img.bitmap.width, img.bitmap.height);
    for (const InkRect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                ASSERT_EQ(painted.at(x, y), 0u) << "overlap at " << x << "," << y;
                painted.at(x, y) = r.rgba;
            }
    EXPECT_EQ(painted.pixels, img.bitmap.pixels);
    // Far fewer rectangles than ink pixels: rows merge downwards.
    std::size_t inked = 0;
    for (auto p : img.bitmap.pixels) inked += p != 0;
    EXPECT_LT(rects.size() * 8, inked);
}
