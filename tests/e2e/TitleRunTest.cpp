// The game's name shows from the very first frame: the start scene draws the logo
// while the saves load (the screen was black for seconds before), and the main menu
// carries it at its top, above the player card, at every screen shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/ScreenPicture.h"

namespace fs = std::filesystem;

namespace {

using test_support::ScreenPicture;

// The yellow top of "CONVICT" and the sky blue of "WING" (tools/art/palette.txt: y and c),
// which nothing else of the start scene and nothing else at the top of the menu uses.
constexpr std::uint32_t kConvictYellow = 0xf5c542;
constexpr std::uint32_t kWingBlue = 0x4fa8e8;

struct LogoPixels {
    int yellow = 0, blue = 0;
    int top = -1, bottom = -1;  // the rows they lie in
};

// The logo's pixels in the rows above `rows` (all rows by default).
LogoPixels logoPixels(const ScreenPicture& p, int rows = -1) {
    LogoPixels l;
    for (int y = 0; y < (rows < 0 ? p.s->h : rows); ++y)
        for (int x = 0; x < p.s->w; ++x) {
            const std::uint32_t c = p.rgb(x, y);
            if (c != kConvictYellow && c != kWingBlue) continue;
            (c == kConvictYellow ? l.yellow : l.blue)++;
            if (l.top < 0) l.top = y;
            l.bottom = y;
        }
    return l;
}

class Title : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("e2e_title_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(Title, TheLogoShowsFromTheFirstFrameAndAtTheTopOfTheMainMenu) {
    const std::string window = GetParam();
    const fs::path first = dir_ / "first.png", menu = dir_ / "menu.png";
    const test_support::GameRun r = test_support::runGame(
        dir_, {"--seed", "1", "--frames", "300", "--window", window, "--screenshot", "0:" + first.string(),
               "--screenshot", "299:" + menu.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const ScreenPicture start(first.string());
    ASSERT_NE(start.s, nullptr);
    const LogoPixels s = logoPixels(start);
    // Drawn twice the menu's size: thousands of screen pixels of each colour at these sizes.
    EXPECT_GT(s.yellow, 1000) << window;
    EXPECT_GT(s.blue, 1000) << window;
    EXPECT_GT(s.top, start.s->h / 3) << "the start scene centres the logo";
    EXPECT_LT(s.bottom, start.s->h * 2 / 3);

    const ScreenPicture shown(menu.string());
    ASSERT_NE(shown.s, nullptr);
    // The band above the player card: its top eighth on both shapes.
    const LogoPixels m = logoPixels(shown, shown.s->h / 8);
    EXPECT_GT(m.yellow, 200) << window;
    EXPECT_GT(m.blue, 200) << window;
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, Title, ::testing::Values("1280x720", "2400x1080"),
                         [](const auto& info) { return std::string(info.param) == "1280x720" ? "Wide16by9" : "Phone20by9"; });

}  // namespace
