// build/game from a fresh record: the main menu's Play (selected first, pressed
// with Return) opens chapter 1's intro; the video shows with its words, and the
// chapter's first level follows when Return skips it or when the video ends.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct Picture {
    int w = 0, h = 0;
    std::set<Uint32> colours;
    double greenShare = 0;  // pixels where green leads: the summer fields of chapter 1
};

Picture look(const fs::path& png) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    long green = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* px = row + static_cast<std::ptrdiff_t>(x) * 4;
            p.colours.insert(static_cast<Uint32>(px[0]) << 16 | static_cast<Uint32>(px[1]) << 8 | px[2]);
            if (px[1] > px[0] + 20 && px[1] > px[2] + 20) ++green;
        }
    }
    p.greenShare = static_cast<double>(green) / (static_cast<double>(s->w) * s->h);
    SDL_FreeSurface(s);
    return p;
}

}  // namespace

TEST(IntroRun, PlayOnAFreshRecordShowsChapterOnesIntroThenLevel0WhenSkippedOrOver) {
    const struct {
        const char* name;
        const char* input;
        int frames;
        bool skipInFadeIn;  // pressed while the intro still fades in: held, then made
    } cases[] = {
        {"skipped", "300 key down Return\n302 key up Return\n800 key down Return\n802 key up Return\n", 1100, false},
        // Play at 5 s, 2 s of fade, 20 s of video, the fade to the level.
        {"watched", "300 key down Return\n302 key up Return\n", 2000, false},
        // The intro is loaded near frame 420 and fades in until about 540.
        {"skipped-fading-in", "300 key down Return\n302 key up Return\n450 key down Return\n452 key up Return\n",
         800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("intro_" + std::string(c.name) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "run.input") << c.input;
        const test_support::GameRun r = test_support::runGame(
            dir, {"--window", "1280x720", "--input", (dir / "run.input").string(), "--frames", std::to_string(c.frames),
                  "--screenshot", "700:" + (dir / "mid.png").string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string& log = r.log;
        const auto menu = log.find("LOADED SCENE: MainMenu");
        ASSERT_NE(menu, std::string::npos) << log;
        const auto intro = log.find("LOADED SCENE: Screensaver0", menu);
        ASSERT_NE(intro, std::string::npos) << "Play on a fresh record opens chapter 1's intro\n" << log;
        const auto next = log.find("LOADING SCANE: Level0", intro);
        ASSERT_NE(next, std::string::npos) << "the intro moves on to the chapter's level\n" << log;
        EXPECT_NE(log.find("LOADED SCENE: Level0", next), std::string::npos) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        if (c.skipInFadeIn) {
            const auto held = log.find("Intro skip held until the scene has faded in", intro);
            EXPECT_LT(held, next) << "the press came during the fade-in\n" << log;
            fs::remove_all(dir);
            continue;  // the level shows by frame 700, not the video
        }

        // Mid-video: the fields of the home sector, in many colours, over the whole screen.
        const Picture mid = look(dir / "mid.png");
        EXPECT_EQ(mid.w, 1280);
        EXPECT_EQ(mid.h, 720);
        EXPECT_GT(mid.colours.size(), 40u) << "a picture, not a plain screen";
        EXPECT_GT(mid.greenShare, 0.5);
        fs::remove_all(dir);
    }
}

// An install without chapter 1's clip: the intro scene still loads (Play used to fade
// back to the menu every time), names the missing file, and a skip moves on to the level.
TEST(IntroRun, AMissingClipIsSkippedLikeADamagedOne) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("intro_missing_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "video");
    const fs::path assets = fs::path(GAME_SOURCE_DIR) / "assets";
    for (const auto& e : fs::directory_iterator(assets))
        if (e.path().filename() != "video") fs::create_directory_symlink(e.path(), dir / "assets" / e.path().filename());
    for (const auto& e : fs::directory_iterator(assets / "video"))
        if (e.path().filename() != "intro0.webm") fs::create_symlink(e.path(), dir / "assets" / "video" / e.path().filename());
    std::ofstream(dir / "run.input") << "300 key down Return\n302 key up Return\n800 key down Return\n802 key up Return\n";
    const test_support::GameRun r = test_support::runGame(
        dir, {"--window", "1280x720", "--set", "assets=" + (dir / "assets").string(), "--input",
              (dir / "run.input").string(), "--frames", "1100"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& log = r.log;
    const auto intro = log.find("LOADED SCENE: Screensaver0");
    ASSERT_NE(intro, std::string::npos) << log;
    EXPECT_NE(log.find("[error] Video \"intro0\": no file video/intro0.webm or .mp4 under "), std::string::npos) << log;
    EXPECT_EQ(log.find("did not load"), std::string::npos) << log;
    EXPECT_NE(log.find("LOADED SCENE: Level0", intro), std::string::npos) << log;
    fs::remove_all(dir);
}
