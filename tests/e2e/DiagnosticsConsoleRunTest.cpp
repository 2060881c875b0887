// The diagnostics panel through the real game: the chord opens it, its command
// line takes the keyboard at once, and F2 runs what was typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// The main save file is UTF-16 big-endian; its element texts here are ASCII.
int savedScore(const fs::path& save) {
    std::ifstream in(save, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string ascii;
    for (std::size_t i = 3; i < bytes.size(); i += 2) ascii += bytes[i];
    const std::string open = "<PlayerScore>";
    const auto at = ascii.find(open);
    if (at == std::string::npos) return -1;
    return std::atoi(ascii.c_str() + at + open.size());
}

int runWithScript(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    return test_support::runGame(dir, {"--frames", "420", "--seed", "5", "--input", (dir / "input.txt").string()})
        .exitCode;
}

const char* kChord =
    "300 key down Left Ctrl\n300 key down Left Shift\n300 key down Left Alt\n"
    "302 key down F1\n304 key up F1\n304 key up Left Alt\n304 key up Left Shift\n304 key up Left Ctrl\n";

}  // namespace

TEST(DiagnosticsConsoleRun, TheChordOpensTheConsoleAndF2RunsTheTypedCommand) {
    const fs::path base = fs::path(::testing::TempDir()) / ("e2e_console_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const std::string command = "320 text /DATA/ADD/MONEY 300\n340 key down F2\n342 key up F2\n";

    ASSERT_EQ(runWithScript(base / "plain", ""), 0);
    const int before = savedScore(base / "plain" / "data" / "sd45.kv7");
    ASSERT_GE(before, 0);

    ASSERT_EQ(runWithScript(base / "console", std::string(kChord) + command), 0);
    EXPECT_EQ(savedScore(base / "console" / "data" / "sd45.kv7"), before + 300);

    // Without the chord the panel stays shut and the typing goes nowhere.
    ASSERT_EQ(runWithScript(base / "shut", command), 0);
    EXPECT_EQ(savedScore(base / "shut" / "data" / "sd45.kv7"), before);

    // Two of the three modifiers are not the chord.
    const std::string twoMods =
        "300 key down Left Ctrl\n300 key down Left Shift\n302 key down F1\n304 key up F1\n"
        "304 key up Left Shift\n304 key up Left Ctrl\n";
    ASSERT_EQ(runWithScript(base / "two", twoMods + command), 0);
    EXPECT_EQ(savedScore(base / "two" / "data" / "sd45.kv7"), before);

    // Closed again, the panel gives the keyboard back to the menu's button it took it
    // from: the arrow goes on from Play, not from the hidden command line.
    const std::string closeThenDown =
        "350 key down Left Ctrl\n350 key down Left Shift\n350 key down Left Alt\n"
        "352 key down F1\n354 key up F1\n354 key up Left Alt\n354 key up Left Shift\n354 key up Left Ctrl\n"
        "370 key down Down\n372 key up Down\n";
    ASSERT_EQ(runWithScript(base / "closed", std::string(kChord) + command + closeThenDown), 0);
    std::ifstream log(base / "closed" / "game.log");
    std::vector<std::string> selected;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("[info] Selected: ", 0) == 0) selected.push_back(line.substr(17));
    ASSERT_GE(selected.size(), 2u);
    EXPECT_EQ(selected[selected.size() - 2], "Canvas/Main/Play") << ::testing::PrintToString(selected);
    EXPECT_EQ(selected.back(), "Canvas/Main/Store") << ::testing::PrintToString(selected);
    fs::remove_all(base);
}
