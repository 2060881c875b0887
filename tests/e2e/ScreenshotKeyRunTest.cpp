// F12 in the real game binary, headless: the picture of that frame goes into
// screenshots/ of the data folder as a PNG, and the log (and so the log console)
// says where; two presses in one second make two files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

TEST(ScreenshotKeyRun, F12WritesThePictureIntoTheDataFoldersScreenshots) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("f12_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << "300 key down F12\n302 key up F12\n304 key down F12\n306 key up F12\n";
    const test_support::GameRun r = test_support::runGame(
        dir, {"--seed", "1", "--frames", "320", "--window", "480x270", "--input", (dir / "input.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& log = r.log;
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(dir / "data" / "screenshots")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 2u) << log;
    for (const fs::path& p : shots) {
        EXPECT_EQ(p.extension(), ".png");
        EXPECT_EQ(p.filename().string().rfind("screenshot-", 0), 0u) << p;
        const std::string bytes = test_support::readFile(p);
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        EXPECT_NE(log.find(" written to " + p.string() + "\n"), std::string::npos) << log;
    }
    EXPECT_NE(log.find("[info] Screenshot of frame 300 written to "), std::string::npos) << log;
    fs::remove_all(dir);
}
