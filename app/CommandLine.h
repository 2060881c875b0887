#pragma once
// The command line of build/game.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The largest --window: 8K, a side and in all.
inline constexpr int kMaxWindowSide = 7680;
inline constexpr long long kMaxWindowPixels = 7680LL * 4320LL;

struct Options {
    bool help = false;
    bool headless = false;
    float frameTime = 1.0f / 60.0f;
    bool frameTimeGiven = false;
    long long frames = -1;  // -1: run until quit
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string scene;
    std::string logFile;
    std::vector<std::pair<std::string, std::string>> settings;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false;
    std::string inputFile;
    std::string recordFile;  // --record: the run's input written as a replayable script
    std::vector<std::pair<long long, std::string>> screenshots;
};

struct ParseResult {
    Options options;
    std::string error;  // not empty: print it and exit with code 2
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string helpText();

}  // namespace app
