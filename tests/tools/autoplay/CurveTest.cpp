// The ramp check of a difficulty's table and the curve's picture.
#include <gtest/gtest.h>

#include "tools/autoplay/Curve.h"

namespace {

// Wins, rates and damages below are matched to these names by position. The list crosses a
// chapter, so 2-1 is compared with 1-3, two places before it.
const std::vector<std::string> kLevels = {"1-1", "1-2", "1-3", "1-4", "2-1"};

// Equal wins two apart are no fault, nor is a count equal to the floor: with 10, 6, 10, 5, 4 and
// floor 5, 1-3 ties 1-1, 1-4 just meets the floor and only 2-1 is reported.
TEST(Curve, TheRampHoldsOnlyWhenNoLevelBeatsTheOneTwoBeforeAndEachMeetsTheFloor) {
    struct Case {
        std::vector<int> wins;
        int floor;
        std::vector<std::string> faults;
    } cases[] = {
        {{10, 10, 10, 10, 10}, 8, {}},
        {{10, 9, 10, 9, 8}, 8, {}},  // one before may be lower: only two before counts
        {{10, 9, 9, 10, 8}, 8, {"1-4 is won 10 times, more than 1-2 two before it (9)"}},
        {{9, 9, 8, 8, 7}, 8, {"2-1 is won 7 times, fewer than 8"}},
        {{10, 6, 10, 5, 4}, 5, {"2-1 is won 4 times, fewer than 5"}},
        {{4, 7, 5, 6, 0}, 0, {"1-3 is won 5 times, more than 1-1 two before it (4)"}},
    };
    // Whole lists are compared, so an extra fault or changed wording fails too.
    for (const Case& c : cases) EXPECT_EQ(autoplay::rampFaults(kLevels, c.wins, c.floor), c.faults);
}

TEST(Curve, ThePictureHasBothPanelsALinePerDifficultyAndTheChaptersParted) {
    // Win rates are fractions from 0 to 1: Hard's 0.2 lies 0.8 of the panel down, at 50 + 0.8 *
    // 220 = 226.
    const std::vector<autoplay::CurveLine> lines = {
        {"Easy", "#2e8b57", {1, 1, 1, 0.9, 1}, {0, 2, 5, 9, 1}},
        {"Hard", "#c0392b", {1, 0.8, 0.5, 0.2, 0.6}, {10, 40, 90, 160, 30}},
    };
    const std::string svg = autoplay::curveSvg(kLevels, lines);
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Stepping on by one character after a match keeps the search from finding the same one
    // forever.
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t a = 0; (a = svg.find(what, a)) != std::string::npos; ++a) ++n;
        return n;
    };
    EXPECT_EQ(count("<polyline"), 4u) << "win rate and damage for each line";
    // The text searched for relies on stroke-width following the colour directly.
    EXPECT_EQ(count("stroke=\"#c0392b\" stroke-width"), 2u + 1u) << "Hard's two lines and its legend";
    EXPECT_EQ(count("stroke-dasharray"), 2u) << "the chapter boundary in each panel";
    EXPECT_EQ(count(">2-1</text>"), 2u);
    // The largest damage given is 160.
    EXPECT_NE(svg.find(">200</text>"), std::string::npos) << "the damage axis tops at a round 200:\n" << svg;
    // Hard's 20 % at 1-4: 220 units of panel under the 100 % line at y 50.
    EXPECT_NE(svg.find(",226.0"), std::string::npos) << svg;
}

}  // namespace
