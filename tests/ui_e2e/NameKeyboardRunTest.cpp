// The pilot panel's on-screen keyboard in the real game binary, headless: a pad's A or a
// finger on the name field opens it in the field's place; the d-pad, A and B type a name
// of small Cyrillic letters up to the limit and keep it, taps type Latin with the Spanish
// letters, a space and Cyrillic, and Done keeps the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;

struct GameRun {
    int exitCode = -1;
    std::string log;
    std::string saved;
    bool contains(const std::string& s) const { return log.find(s) != std::string::npos; }
};

GameRun runGame(const std::string& name, int frames, const std::string& script) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("keyboard_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << script;
    const test_support::GameRun run = test_support::runGame(
        dir,
        {"--seed", "3", "--window", "1280x720", "--frames", std::to_string(frames), "--input", (dir / "input.txt").string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    return {run.exitCode, run.log, readFile(dir / "data" / "sdt45.kv7")};
}

std::string errors(const std::string& log) {
    std::string out;
    for (std::size_t a = 0; (a = log.find("[error]", a)) != std::string::npos; ++a)
        out += log.substr(a, log.find('\n', a) - a) + "\n";
    return out;
}

// Pad buttons one after another, `gap` frames apart, from `frame` on (which moves past them).
std::string pad(int& frame, const std::string& button, int times = 1, int gap = 8) {
    std::string s;
    for (int i = 0; i < times; ++i, frame += gap)
        s += std::to_string(frame) + " pad button down " + button + "\n" + std::to_string(frame + 2) +
             " pad button up " + button + "\n";
    return s;
}

// A tap at a point of the 480x270 canvas, in a 1280x720 window.
std::string tap(int& frame, double canvasX, double canvasY, int times = 1) {
    std::string s;
    const std::string at = std::to_string((640 + canvasX * 8 / 3) / 1280) + " " + std::to_string((360 - canvasY * 8 / 3) / 720);
    for (int i = 0; i < times; ++i, frame += 8)
        s += std::to_string(frame) + " touch down 1 " + at + "\n" + std::to_string(frame + 2) + " touch up 1 " + at + "\n";
    return s;
}
// The keyboard's letter keys: ten a row, four rows; then its bottom row.
double keyX(int index) {
    const int column = index % 10;
    return -117 + 26 * column;
}
double keyY(int index) {
    const int row = index / 10;
    return 46 - 18 * row;
}
constexpr double kBottomY = -28, kShiftX = -112, kPageX = -70, kSpaceX = -15, kDeleteX = 46, kDoneX = 104;

TEST(NameKeyboardRun, ThePadTypesSmallCyrillicLettersUpToTheLimitAndBKeepsTheName) {
    int f = 300;
    // The presses follow one another in the order written (each moves `f` on).
    std::string script = "0 pad connect\n";
    const auto then = [&](const std::string& button, int times = 1) { script += pad(f, button, times); };
    then("dpup");  // the portrait
    then("a");     // opens the pilot panel
    f += 30;
    then("a");  // A on the name field
    f += 30;
    // From "A" down to the bottom row's shift key and right to Delete: "CONVICT 07" rubbed out.
    then("dpdown", 4);
    then("dpright", 3);
    then("a", 10);
    // Left to the page key (Cyrillic) and to shift (small letters), up to the last row and
    // right to its third key, Я: twenty presses of A make sixteen letters.
    then("dpleft", 2);
    then("a");
    then("dpleft");
    then("a");
    then("dpup");
    then("dpright", 2);
    then("a", 20);
    then("b");
    const GameRun r = runGame("pad", f + 60, script);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Keyboard opened on \"CONVICT 07\"\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Selected: Canvas/Pilot/Keyboard/Delete\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Keyboard: the name is full (16 letters)\n")) << r.log;
    const std::string name = "яяяяяяяяяяяяяяяя";
    EXPECT_TRUE(r.contains("[info] Pilot named \"" + name + "\"\n")) << r.log;
    EXPECT_NE(r.saved.find("<NamePlayer>" + name + "</NamePlayer>"), std::string::npos) << "saved at once";
    // B is Done: the selection goes back to the panel's keyboard button.
    const auto done = r.log.find("Keyboard done");
    ASSERT_NE(done, std::string::npos);
    EXPECT_NE(r.log.find("[info] Selected: Canvas/Pilot/Form/Keyboard\n", done), std::string::npos) << r.log;
    EXPECT_EQ(errors(r.log), "");
}

TEST(NameKeyboardRun, TapsTypeSpanishLettersASpaceAndCyrillicAndDoneKeepsTheName) {
    int f = 300;
    std::string script = tap(f, -216, 63);  // the card's portrait
    f += 40;
    script += tap(f, 14, 36);  // the name field
    f += 40;
    // Ten deletes, Ñ, shift, a, space, the Cyrillic page, ё, shift, Я, Done (in this order).
    const std::pair<double, double> taps[] = {{keyX(26), keyY(26)}, {kShiftX, kBottomY}, {keyX(0), keyY(0)},
                                              {kSpaceX, kBottomY},  {kPageX, kBottomY},  {keyX(6), keyY(6)},
                                              {kShiftX, kBottomY},  {keyX(32), keyY(32)}, {kDoneX, kBottomY}};
    script += tap(f, kDeleteX, kBottomY, 10);
    for (const auto& [x, y] : taps) script += tap(f, x, y);
    const GameRun r = runGame("touch", f + 60, script);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.contains("[info] Keyboard opened on \"CONVICT 07\"\n")) << r.log;
    EXPECT_TRUE(r.contains("[info] Pilot named \"Ña ёЯ\"\n")) << r.log;
    EXPECT_NE(r.saved.find("<NamePlayer>Ña ёЯ</NamePlayer>"), std::string::npos);
    EXPECT_EQ(errors(r.log), "");
}

}  // namespace
