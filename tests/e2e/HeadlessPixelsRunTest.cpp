// A headless run makes pixels only for the frames a screenshot asks for, and
// nothing of the game depends on it: the same seeded, scripted level leaves
// the same saved record and the same log with and without pictures, and a
// frame drawn after thousands of unseen ones is the picture of a run that
// drew them all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;                           // without the lines that name the run's own files
    std::map<std::string, std::string> saved;  // every file of the data folder
};

// Fire held, the ship steered left and right, the dialog pages turned (lines in frame order).
std::string script() {
    std::multimap<int, std::string> events{{200, "key down Left Shift"}};
    for (int f = 300; f < 2400; f += 150) {
        events.emplace(f, "key down Return");
        events.emplace(f + 2, "key up Return");
    }
    for (int f = 400; f < 2400; f += 400) {
        events.emplace(f + 10, "key down A");
        events.emplace(f + 100, "key up A");
        events.emplace(f + 210, "key down D");
        events.emplace(f + 300, "key up D");
    }
    std::string s;
    for (const auto& [frame, event] : events) s += std::to_string(frame) + " " + event + "\n";
    return s;
}

GameRun play(const fs::path& dir, std::vector<std::string> args) {
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script();
    args.insert(args.begin(), {"--scene", "Level0", "--seed", "11", "--frames", "2400", "--window", "1280x720",
                               "--input", (dir / "input.txt").string()});
    const test_support::GameRun run = test_support::runGame(dir, args);
    GameRun r;
    r.exitCode = run.exitCode;
    std::stringstream in(run.log);
    for (std::string line; std::getline(in, line);)
        if (line.find(dir.string()) == std::string::npos && line.find("[info] Screen ") != 0) r.log += line + "\n";
    // The folder's lock file holds the run's process number, which differs from run to run.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename() != "game.lock") r.saved[e.path().filename().string()] = readFile(e.path());
    return r;
}

// The screenshot's pixels, empty when it cannot be read.
std::vector<Uint32> pixels(const fs::path& png) {
    std::vector<Uint32> out;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(HeadlessPixels, GameStateAndPictureDoNotDependOnWhichFramesWereDrawn) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e_pixels_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const GameRun unseen = play(dir / "unseen", {});
    const GameRun late = play(dir / "late", {"--screenshot", "2000:" + (dir / "late.png").string()});
    const GameRun all = play(dir / "all", {"--set", "draw_every_frame=1", "--screenshot", "2000:" + (dir / "all.png").string()});

    for (const GameRun* r : {&unseen, &late, &all}) ASSERT_EQ(r->exitCode, 0) << r->log;
    ASSERT_NE(unseen.log.find("LOADED SCENE: Level0"), std::string::npos) << unseen.log;
    EXPECT_NE(unseen.log.find("Spawn Weapon Player C"), std::string::npos) << "the level was played";
    EXPECT_EQ(unseen.log, late.log);
    EXPECT_EQ(unseen.log, all.log);
    ASSERT_FALSE(unseen.saved.empty()) << "the run saved its record";
    EXPECT_EQ(unseen.saved, late.saved);
    EXPECT_EQ(unseen.saved, all.saved);
    EXPECT_NE(readFile(dir / "late" / "game.log").find("drawing only the frames of screenshots"), std::string::npos);
    EXPECT_EQ(readFile(dir / "all" / "game.log").find("drawing only the frames of screenshots"), std::string::npos);

    // Frame 2000 after 2000 frames without pixels, and after 2000 drawn ones.
    const auto skipped = pixels(dir / "late.png");
    const auto drawn = pixels(dir / "all.png");
    ASSERT_EQ(skipped.size(), 1280u * 720u);
    ASSERT_EQ(drawn.size(), skipped.size());
    long differing = 0, lit = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        differing += drawn[i] != skipped[i];
        lit += (drawn[i] & 0x00FFFFFFu) != 0;
    }
    EXPECT_GT(lit, 100000) << "the picture shows the level";
    EXPECT_EQ(differing, 0);
    fs::remove_all(dir);
}

TEST(HeadlessPixels, ABadDrawEveryFrameValueIsReportedAndFramesStayUndrawn) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e_pixels_bad_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const test_support::GameRun r = test_support::runGame(dir, {"--frames", "5", "--set", "draw_every_frame=yes"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& log = r.log;
    EXPECT_NE(log.find("[warning] Setting draw_every_frame=yes is neither 0 nor 1"), std::string::npos) << log;
    EXPECT_NE(log.find("drawing only the frames of screenshots"), std::string::npos) << log;
    fs::remove_all(dir);
}
