// --screenshot through the real game binary, headless at 1920 x 1080.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Width and height from a PNG's header, or 0 × 0 when the file is not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A missing file or one shorter than 24 bytes leaves the stream failed, so both give 0 × 0
    // just as a wrong signature does.
    if (!in || std::memcmp(h, sig, 8) != 0) return {0, 0};
    auto be = [&](int at) {
        // PNG numbers are big-endian: 00 00 07 80 gives 7 * 256 + 128 = 1920. Widening before the
        // shift keeps a top byte of 0x80 or more from overflowing int.
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) | h[at + 3];
    };
    // The 8-byte signature, then the first chunk's 4-byte length and 4-byte type, put the width at
    // 16 and the height at 20.
    return {be(16), be(20)};
}

}  // namespace

// Three frames are numbered 0 to 2, so the requests for 1 and 2 are met and 7 is never reached.
TEST(HeadlessScreenshots, FramesAreWrittenAtTheWindowSizeAndMissedOnesAreReported) {
    // A folder whose name a shell would split and expand: every path stays one argument.
    const fs::path dir = fs::path(::testing::TempDir()) / ("e2e shots '$HOME' " + std::to_string(::getpid()));
    // Pictures left under a reused process number would satisfy or break the existence checks
    // below.
    fs::remove_all(dir);
    const test_support::GameRun r = test_support::runGame(
        dir, {"--frames", "3", "--window", "1920x1080", "--screenshot", "1:" + (dir / "one.png").string(),
              "--screenshot", "2:" + (dir / "sub" / "two.png").string(), "--screenshot",
              "7:" + (dir / "late.png").string()});
    // A missed screenshot is only a warning; the exit code stays 0.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_directory(dir / "data")) << "the data folder is made where it was named";
    std::stringstream log(r.log);
    EXPECT_EQ(pngSize(dir / "one.png"), (std::pair<std::uint32_t, std::uint32_t>{1920, 1080})) << log.str();
    EXPECT_EQ(pngSize(dir / "sub" / "two.png"), (std::pair<std::uint32_t, std::uint32_t>{1920, 1080}))
        << "its folder is made";
    EXPECT_FALSE(fs::exists(dir / "late.png"));
    EXPECT_NE(log.str().find("[warning] Screenshot of frame 7 not written to " + (dir / "late.png").string() +
                             ": the run ended after 3 frames"),
              std::string::npos)
        << log.str();
    fs::remove_all(dir);
}
