// The interface sample menu played by the real game, headless at 1920 x 1080:
// mouse, touch, keyboard and gamepad from a scripted input file, screenshots
// before and after, read back as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    std::uint32_t rgb(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4;
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    int count(std::uint32_t colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = s->w;
        if (y1 < 0) y1 = s->h;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += rgb(x, y) == colour;
        return n;
    }
    bool sameAs(const Picture& o, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (rgb(x, y) != o.rgb(x, y)) return false;
        return true;
    }
};

}  // namespace

TEST(UiSampleRun, MouseTouchKeyboardAndPadWorkTheMenuInEnglishAndRussian) {
    const fs::path dir = fs::temp_directory_path() / ("ui-sample-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Canvas units are 4 pixels; the canvas centre is (960, 540).
    std::ofstream(dir / "run.input") << "300 mouse move 1140 420\n"  // Play
                                        "301 mouse down left\n302 mouse up left\n"
                                        "303 touch down 1 0.502 0.633\n"  // the full-screen box
                                        "304 touch up 1 0.502 0.633\n"
                                        "305 key down Up\n306 key up Up\n307 key down Up\n308 key up Up\n"  // Language
                                        "309 key down Return\n310 key up Return\n"
                                        "311 key down Down\n312 key up Down\n"
                                        "313 key down Return\n314 key up Return\n"  // Русский
                                        "315 pad connect\n"
                                        "316 pad button down dpdown\n317 pad button up dpdown\n"
                                        "318 pad button down dpdown\n319 pad button up dpdown\n"
                                        "320 pad button down dpdown\n321 pad button up dpdown\n"  // Name
                                        "322 pad button down a\n323 pad button up a\n"
                                        "324 text Вася Ёжиков\n"
                                        "325 pad button down a\n326 pad button up a\n";
    const test_support::GameRun r = test_support::runGame(
        dir,
        {"--window", "1920x1080", "--scene", "UiSample", "--frames", "340", "--input", (dir / "run.input").string(),
         "--screenshot", "296:" + (dir / "before.png").string(), "--screenshot", "335:" + (dir / "after.png").string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    Picture before((dir / "before.png").string()), after((dir / "after.png").string());
    ASSERT_TRUE(before.s && after.s);
    ASSERT_EQ(before.s->w, 1920);

    // Every colour of the tags is on the screen, in both languages.
    for (const Picture* p : {&before, &after}) {
        EXPECT_GT(p->count(0xFF0000), 100);  // red
        EXPECT_GT(p->count(0xFFFF00), 100);  // yellow
        EXPECT_GT(p->count(0xE7894E), 100);  // #E7894EFF
        EXPECT_GT(p->count(0xFFFFFF), 100);  // white
    }
    // The mouse pressed Play: its "OK!" in lime.
    EXPECT_EQ(before.count(0x00FF00), 0);
    EXPECT_GT(after.count(0x00FF00), 50);
    // The touch turned the full-screen box on: its white check in the middle of the box.
    EXPECT_NE(before.rgb(964, 684), 0xFFFFFFu);
    EXPECT_EQ(after.rgb(964, 684), 0xFFFFFFu);
    // The keyboard chose Russian: the title and the labels are other words now...
    EXPECT_FALSE(before.sameAs(after, 400, 60, 1520, 180));
    // ...and the pad typed the name over the placeholder.
    EXPECT_FALSE(before.sameAs(after, 960, 740, 1340, 790));
    SDL_Quit();
    fs::remove_all(dir);
}
