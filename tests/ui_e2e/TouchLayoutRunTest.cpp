// The on-screen controls' layout made by touch in the real game binary, headless: the
// settings, the controls panel and its thumb-buttons editor reached by taps, fire 1
// dragged and made bigger, the layout kept in the save, and the next level showing the
// button where it was put. A saved layout with a control off the screen, a bad part and
// a control on another is mended on load, each with its log line. At 1280 x 720 one art
// pixel is 8/3 screen pixels and the canvas centre is (640, 360); touches are 0..1 of the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct LayoutRun {
    int exitCode = -1;
    std::string log;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

LayoutRun runGame(const fs::path& dir, const std::string& script, int frames, const std::string& extra = "") {
    std::ofstream(dir / "input.txt") << script;
    std::vector<std::string> argv = {"--seed", "5", "--window", "1280x720", "--frames", std::to_string(frames),
                                     "--input", (dir / "input.txt").string()};
    for (const std::string& w : test_support::words(extra)) argv.push_back(w);
    const test_support::GameRun run = test_support::runGame(dir, argv, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    return {run.exitCode, run.log};
}

std::string tap(int frame, const char* x, const char* y) {
    const std::string at = std::string(" 0 ") + x + " " + y + "\n";
    return std::to_string(frame) + " touch down" + at + std::to_string(frame + 3) + " touch up" + at;
}

// The saves' text of one member changed in all three files (the first two UTF-16 big-endian).
void replaceInSaves(const fs::path& data, const std::string& from, const std::string& to) {
    for (const auto& [name, wide] : {std::pair{"sd45.kv7", true}, {"sda45.kv7", true}, {"sdt45.kv7", false}}) {
        auto encode = [w = wide](const std::string& s) {
            if (!w) return s;
            std::string out;
            for (char c : s) out += std::string(1, '\0') + c;
            return out;
        };
        std::string bytes = readFile(data / name);
        const auto at = bytes.find(encode(from));
        ASSERT_NE(at, std::string::npos) << name;
        bytes.replace(at, encode(from).size(), encode(to));
        std::ofstream(data / name, std::ios::binary) << bytes;
    }
}

// The on-screen controls' line of a level's log: "fire 1 X,Y WxH" and so on.
std::string controlsLine(const std::string& log) {
    std::smatch m;
    return std::regex_search(log, m, std::regex("On-screen controls: [^\\n]*")) ? m.str() : "";
}

// Settings (-158, -41), the panel's Controls button (-80, -89), Thumb buttons (0, -90);
// fire 1 at its default place (206, -91) dragged to (96, -54); Bigger (-54, 4), Done (110, 4).
const std::string kMakeLayout =
    tap(300, "0.171", "0.652") + tap(340, "0.333", "0.830") + tap(380, "0.5", "0.833") +
    "430 touch down 0 0.929 0.837\n435 touch move 0 0.8 0.75\n440 touch move 0 0.7 0.7\n445 touch up 0 0.7 0.7\n" +
    tap(470, "0.3875", "0.485") + tap(500, "0.729", "0.485");
// In a level a touch shows the controls.
const std::string kShowControls = "400 touch down 0 0.2 0.7\n404 touch up 0 0.2 0.7\n";

TEST(TouchLayoutRun, FireOneDraggedAndMadeBiggerIsKeptAndShownInTheNextLevel) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("touch_layout_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const LayoutRun menu = runGame(dir, kMakeLayout, 540);
    EXPECT_EQ(menu.exitCode, 0);
    EXPECT_TRUE(menu.contains("[info] Touch layout: fire1 moved to -110,37 from its own place\n")) << menu.log;
    EXPECT_TRUE(menu.contains("[info] Touch layout: fire1 at 125% of its size\n")) << menu.log;
    EXPECT_TRUE(menu.contains("[info] Touch layout saved: \"fire1 -109.92 36.99 1.25\"\n")) << menu.log;
    EXPECT_TRUE(menu.contains("[info] Selected: Canvas/Controls/Touch Layout\n")) << "Done went back to the panel";
    EXPECT_NE(readFile(dir / "data" / "sdt45.kv7").find("<TouchLayout>fire1 -109.92 36.99 1.25</TouchLayout>"),
              std::string::npos);

    // Fire 1's middle stands 110 art pixels left of and 37 above its own, at 1.25 times
    // its 30 pixels: a box of 100 screen pixels about (896, 504).
    const LayoutRun level = runGame(dir, kShowControls, 420, "--scene Level0");
    EXPECT_EQ(level.exitCode, 0);
    const std::string line = controlsLine(level.log);
    EXPECT_NE(line.find("fire 1 846,454 100x100;"), std::string::npos) << line;
    EXPECT_NE(line.find("fire 2 1059,616 69x69;"), std::string::npos) << "fire 2 stays in its place: " << line;

    // A saved layout gone wrong: fire 1 far off the right edge, a part that is no
    // number, fire 2 put on fire 1's place. The level mends each and says so.
    replaceInSaves(dir / "data", "fire1 -109.92 36.99 1.25", "fire1 5000 0 1; pause 0 0 x; fire2 30 14 1");
    const LayoutRun mended = runGame(dir, kShowControls, 420, "--scene Level0");
    EXPECT_EQ(mended.exitCode, 0);
    EXPECT_TRUE(mended.contains("[warning] Touch layout: \"pause 0 0 x\" is not a control, two offsets and a size; "
                                "pause keeps its default place and size\n"))
        << mended.log;
    EXPECT_TRUE(mended.contains("[warning] Touch layout: fire1 would lie off the screen (the saved layout on 480x270); "
                                "it is moved onto it\n"))
        << mended.log;
    EXPECT_TRUE(mended.contains("[warning] Touch layout: fire2 would lie on fire1 (the saved layout); it goes back to "
                                "its own place and size\n"))
        << mended.log;
    // Fire 1 at the right edge, 2 art pixels in; fire 2 and pause where they always are.
    const std::string fixed = controlsLine(mended.log);
    EXPECT_NE(fixed.find("fire 1 1195,563 80x80;"), std::string::npos) << fixed;
    EXPECT_NE(fixed.find("fire 2 1059,616 69x69;"), std::string::npos) << fixed;
    EXPECT_NE(fixed.find("pause 1197,72 69x69"), std::string::npos) << fixed;
    fs::remove_all(dir);
}

}  // namespace
