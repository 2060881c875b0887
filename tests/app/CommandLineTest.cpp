/*
 * Checks how app::parseCommandLine turns a list of arguments into a result that holds both the
 * filled options and an error text. An empty error means the whole list was accepted, so the tests
 * that read options assert that first. Refused lists are compared with their exact message, which
 * makes the wording part of what these tests fix. The accepted and refused window sizes together
 * pin down the limits from both sides.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::parseCommandLine;
using Args = std::vector<std::string>;

TEST(CommandLine, ValidOptions) {
    // The list starts with an option, not with a program name, and each value is an element of its
    // own after its option.
    const auto r = parseCommandLine({"--headless", "--frame-time", "0.02", "--frames", "600", "--data-dir", "/tmp/x",
                                     "--seed", "12", "--scene", "Level0", "--log", "out.log", "--set",
                                     "date_service=http://127.0.0.1:8765", "--set", "a=", "--window", "1920x1080",
                                     "--record", "run.replay"});
    // A failed parse ends the test here, so the option checks below never report follow-on errors.
    ASSERT_EQ(r.error, "");
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    EXPECT_TRUE(o.frameTimeGiven) << "a replay keeps its own frame time unless one is given";
    EXPECT_EQ(o.recordFile, "run.replay");
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed.value(), 12u);
    EXPECT_EQ(o.scene, "Level0");
    EXPECT_EQ(o.logFile, "out.log");
    // Both --set entries must be present before they are indexed. "a=" is taken as a key with an
    // empty value, while "=v" with an empty key is refused in the next test.
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0].first, "date_service");
    EXPECT_EQ(o.settings[0].second, "http://127.0.0.1:8765") << "only the first '=' splits";
    EXPECT_EQ(o.settings[1].second, "");
    EXPECT_EQ(o.windowWidth, 1920);
    EXPECT_EQ(o.windowHeight, 1080);
}

TEST(CommandLine, MalformedOptionsAreRefusedWithAClearMessage) {
    // The window cases meet different rules. 7680x4321 is one row over the total of 7680x4320, and
    // 7681x100 is one pixel over the side limit. 1000x4001 is one pixel past 4 times 1000, and
    // 7680x1900 fails because 4 times 1900 is only 7600. 99999999999x1 gets the message about the
    // form, not the one about the maximum.
    const std::pair<Args, std::string> cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, got \"ten\""},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, got \"-3\""},
        {{"--frame-time", "0"}, "--frame-time needs seconds above 0 and at most 1, got \"0\""},
        {{"--frame-time", "1/60"}, "--frame-time needs seconds above 0 and at most 1, got \"1/60\""},
        {{"--seed", "x"}, "--seed needs a whole number, got \"x\""},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT in pixels, such as 1920x1080, got \"800\""},
        {{"--window", "0x600"}, "--window needs WIDTHxHEIGHT in pixels, such as 1920x1080, got \"0x600\""},
        {{"--window", "16384x16384"}, "--window is at most 7680 pixels a side and 7680x4320 in all, got \"16384x16384\""},
        {{"--window", "7681x100"}, "--window is at most 7680 pixels a side and 7680x4320 in all, got \"7681x100\""},
        {{"--window", "7680x4321"}, "--window is at most 7680 pixels a side and 7680x4320 in all, got \"7680x4321\""},
        {{"--window", "99999999999x1"}, "--window needs WIDTHxHEIGHT in pixels, such as 1920x1080, got \"99999999999x1\""},
        // Shapes whose picture cannot be drawn: a sliver (a crash in the renderer), a strip.
        {{"--window", "100x7680"}, "--window 100x7680 cannot be drawn: each side needs at least 200 pixels"},
        {{"--window", "7680x1"}, "--window 7680x1 cannot be drawn: each side needs at least 200 pixels"},
        {{"--window", "1x720"}, "--window 1x720 cannot be drawn: each side needs at least 200 pixels"},
        {{"--window", "1000x4001"}, "--window 1000x4001 cannot be drawn: the long side may be at most 4 times the short one"},
        {{"--window", "7680x1900"}, "--window 7680x1900 cannot be drawn: the long side may be at most 4 times the short one"},
        {{"--set", "novalue"}, "--set needs KEY=VALUE, got \"novalue\""},
        {{"--set", "=v"}, "--set needs KEY=VALUE, got \"=v\""},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--screenshot", "shot.png"}, "--screenshot needs FRAME:FILE, such as 120:shot.png, got \"shot.png\""},
        {{"--screenshot", "-1:a.png"}, "--screenshot needs FRAME:FILE, such as 120:shot.png, got \"-1:a.png\""},
        {{"--screenshot", "5:"}, "--screenshot needs FRAME:FILE, such as 120:shot.png, got \"5:\""},
        {{"--input"}, "option --input needs a value"},
        {{"--input", ""}, "--input needs a file"},
        {{"--record"}, "option --record needs a value"},
        {{"--record", ""}, "--record needs a file"},
    };
    // A mismatch does not stop the loop, so one run shows every wrong message. The option name
    // labels the case, which needs each argument list to have at least one element.
    for (const auto& [args, message] : cases) EXPECT_EQ(parseCommandLine(args).error, message) << args[0];
}

TEST(CommandLine, ScreenshotsRepeatInOrder) {
    // Frame 0 is a valid frame number, whereas -1 is refused in the cases above.
    const auto r = parseCommandLine({"--screenshot", "0:first.png", "--screenshot", "120:out/C:second.png"});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.screenshots.size(), 2u);
    EXPECT_EQ(r.options.screenshots[0], (std::pair<long long, std::string>{0, "first.png"}));
    EXPECT_EQ(r.options.screenshots[1], (std::pair<long long, std::string>{120, "out/C:second.png"})) << "the first ':' splits";
}

TEST(CommandLine, WindowSizesUpTo8KAreTaken) {
    // Some sizes sit exactly on a limit: 7680x4320 is the largest total, and 240x960 and 7680x1920
    // have a long side of exactly 4 times the short one. Tall sizes are taken as well as wide
    // ones.
    for (const char* size : {"7680x4320", "2400x1080", "1080x2400", "390x844", "240x960", "7680x1920"}) {
        const auto r = parseCommandLine({"--window", size});
        EXPECT_EQ(r.error, "") << size;
    }
}
