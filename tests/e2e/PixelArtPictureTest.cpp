// The final picture of a level shows every art pixel of the 480-column game
// picture at every screen size: world and interface in whole 4x4 and 5x5
// blocks at 1920x1080 and 2400x1080 and in whole blocks with black borders
// under scaling=integer; the world in columns and rows 2 or 3 pixels wide at
// the sizes in between (where the interface's text is drawn in whole screen
// pixels instead). The game picture itself is a run at the game resolution
// (one screen pixel per art pixel) with the same seed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> px;
    Uint32 at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    bool operator==(const Picture&) const = default;
};

class PixelArtPicture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("e2e_blocks_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Frame 420 of the first level (its interface and the start dialog shown) at a window size.
    Picture shot(const std::string& window, const std::string& setting = "") {
        const std::string name = window + setting.substr(setting.find('=') + 1);
        const fs::path png = dir_ / (name + ".png");
        std::vector<std::string> args = {"--scene", "Level0", "--seed", "3", "--frames", "430", "--window", window,
                                         "--screenshot", "420:" + png.string()};
        if (!setting.empty()) args.insert(args.end(), {"--set", setting});
        const test_support::GameRun r = test_support::runGame(dir_ / name, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Picture p;
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (!loaded) {
            ADD_FAILURE() << "no screenshot " << png;
            return p;
        }
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        p.w = s->w;
        p.h = s->h;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
            p.px.insert(p.px.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }

    fs::path dir_;
};

// The part of a picture from (x, y), w x h, each block x block square read at its corner;
// `mixed` counts the squares that are not one colour.
Picture blocks(const Picture& p, int x0, int y0, int w, int h, int block, long& mixed) {
    Picture out;
    out.w = w / block;
    out.h = h / block;
    mixed = 0;
    for (int by = 0; by < out.h; ++by)
        for (int bx = 0; bx < out.w; ++bx) {
            const Uint32 ref = p.at(x0 + bx * block, y0 + by * block);
            out.px.push_back(ref);
            bool same = true;
            for (int y = 0; y < block && same; ++y)
                for (int x = 0; x < block && same; ++x) same = p.at(x0 + bx * block + x, y0 + by * block + y) == ref;
            mixed += !same;
        }
    return out;
}

// The part of a picture from (x, y), w x h.
Picture part(const Picture& p, int x0, int y0, int w, int h) {
    Picture out;
    out.w = w;
    out.h = h;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.px.push_back(p.at(x, y));
    return out;
}

// Runs of equal neighbouring rows, then columns, merged into one. A point-sampled
// scale-up that keeps every row and column of a picture merges to what the picture
// itself merges to; one that drops a row or column (other than a repeat) does not.
Picture merged(const Picture& p) {
    std::vector<int> rows;
    for (int y = 0; y < p.h; ++y) {
        bool same = !rows.empty();
        for (int x = 0; x < p.w && same; ++x) same = p.at(x, y) == p.at(x, rows.back());
        if (!same) rows.push_back(y);
    }
    std::vector<int> cols;
    for (int x = 0; x < p.w; ++x) {
        bool same = !cols.empty();
        for (int y : rows) {
            if (!same) break;
            same = p.at(x, y) == p.at(cols.back(), y);
        }
        if (!same) cols.push_back(x);
    }
    Picture out;
    out.w = static_cast<int>(cols.size());
    out.h = static_cast<int>(rows.size());
    for (int y : rows)
        for (int x : cols) out.px.push_back(p.at(x, y));
    return out;
}

long lit(const Picture& p) {
    long n = 0;
    for (Uint32 c : p.px) n += (c & 0x00FFFFFFu) != 0;  // RGBA32 in memory order: alpha is the top byte
    return n;
}

}  // namespace

TEST_F(PixelArtPicture, AtWholeScalesALevelIsWholeArtPixelsOfTheGamePicture) {
    const struct {
        const char* window;
        const char* art;
        int block;
    } cases[] = {{"1920x1080", "480x270", 4}, {"2400x1080", "480x216", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const Picture art = shot(c.art);
        const Picture screen = shot(c.window);
        ASSERT_FALSE(art.px.empty());
        ASSERT_FALSE(screen.px.empty());
        long mixed = 0;
        const Picture seen = blocks(screen, 0, 0, screen.w, screen.h, c.block, mixed);
        EXPECT_EQ(seen.w, 480);
        EXPECT_GT(lit(art), 20000) << "the picture shows the level, not a black screen";
        EXPECT_EQ(mixed, 0) << "blocks of " << c.block << " pixels that are not one colour";
        EXPECT_TRUE(seen == art) << "the blocks are the game picture";
    }
}

TEST_F(PixelArtPicture, BetweenWholeScalesEveryArtPixelOfTheWorldReachesTheScreen) {
    // Art columns 36..443 and rows 102..227: the world between the dialog, the
    // plates and the pilot's face.
    const int left = 36, top = 102, right = 444, bottom = 228;
    const Picture art = shot("480x270");
    ASSERT_FALSE(art.px.empty());
    const Picture artMerged = merged(part(art, left, top, right - left, bottom - top));
    EXPECT_GT(artMerged.w, 250) << "the game picture has detail enough to show a lost column";
    EXPECT_GT(artMerged.h, 80);
    for (const char* window : {"1280x720", "1366x768", "1600x900"}) {
        SCOPED_TRACE(window);
        const Picture screen = shot(window);
        ASSERT_FALSE(screen.px.empty());
        // A pixel inside the first and the last art column and row of the part (each is 2 or 3 pixels).
        const double kx = screen.w / 480.0, ky = screen.h / 270.0;
        const int x0 = static_cast<int>(std::lround(left * kx)) + 1, y0 = static_cast<int>(std::lround(top * ky)) + 1;
        const int x1 = static_cast<int>(std::lround(right * kx)) - 1, y1 = static_cast<int>(std::lround(bottom * ky)) - 1;
        const Picture seen = merged(part(screen, x0, y0, x1 - x0, y1 - y0));
        EXPECT_EQ(seen.w, artMerged.w) << "columns of the game picture";
        EXPECT_EQ(seen.h, artMerged.h) << "rows of the game picture";
        EXPECT_TRUE(seen == artMerged) << "the screen is the game picture, every art pixel 2 or 3 screen pixels across";
    }
}

TEST_F(PixelArtPicture, IntegerScalingCentresWholeBlocksInBlackBorders) {
    const Picture art = shot("480x270");
    const Picture screen = shot("1366x768", "scaling=integer");
    ASSERT_FALSE(art.px.empty());
    ASSERT_EQ(screen.w, 1366);
    ASSERT_EQ(screen.h, 768);
    long mixed = 0;
    const Picture inside = blocks(screen, 203, 114, 960, 540, 2, mixed);
    EXPECT_EQ(mixed, 0) << "2x2 blocks";
    EXPECT_TRUE(inside == art) << "the blocks are the game picture";
    long border = 0;
    for (int y = 0; y < screen.h; ++y)
        for (int x = 0; x < screen.w; ++x)
            if (x < 203 || x >= 1163 || y < 114 || y >= 654) border += (screen.at(x, y) & 0x00FFFFFFu) != 0;
    EXPECT_EQ(border, 0) << "border pixels that are not black";
}
