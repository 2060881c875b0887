// The final picture of a level, world and interface, is made of whole art
// pixels: 4x4 screen pixels at 1920x1080 and 5x5 at 2400x1080.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Number of block x block squares, aligned to the screen's corner, that are not a single colour.
long mixedBlocks(const fs::path& png, int block, int& width, int& height, long& litBlocks) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    width = s->w;
    height = s->h;
    long mixed = 0;
    litBlocks = 0;
    const auto* px = static_cast<const Uint8*>(s->pixels);
    auto at = [&](int x, int y) { return *reinterpret_cast<const Uint32*>(px + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4); };
    for (int by = 0; by + block <= s->h; by += block)
        for (int bx = 0; bx + block <= s->w; bx += block) {
            const Uint32 ref = at(bx, by);
            if ((ref & 0x00FFFFFFu) != 0) ++litBlocks;
            bool same = true;
            for (int y = by; y < by + block && same; ++y)
                for (int x = bx; x < bx + block && same; ++x) same = at(x, y) == ref;
            if (!same) ++mixed;
        }
    SDL_FreeSurface(s);
    return mixed;
}

}  // namespace

TEST(PixelArtPicture, ALevelIsWholeArtPixelsAtEveryWholeScale) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e_blocks_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        const char* window;
        int block;
    } cases[] = {{"1920x1080", 4}, {"2400x1080", 5}};
    for (const auto& c : cases) {
        const fs::path shot = dir / (std::string(c.window) + ".png");
        // Frame 420: the level is shown, with its interface and the start dialog.
        const std::string cmd = std::string(GAME_EXECUTABLE) + " --headless --scene Level0 --seed 3 --frames 430" +
                                " --window " + c.window + " --data-dir " + (dir / "data").string() +
                                " --screenshot 420:" + shot.string() + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        int w = 0, h = 0;
        long lit = 0;
        const long mixed = mixedBlocks(shot, c.block, w, h, lit);
        ASSERT_GE(mixed, 0) << "no screenshot " << shot;
        EXPECT_EQ(w / c.block, 480) << c.window;
        EXPECT_GT(lit, 1000) << "the picture shows the level, not a black screen";
        EXPECT_EQ(mixed, 0) << c.window << ": blocks of " << c.block << " pixels that are not one colour";
    }
    fs::remove_all(dir);
}
