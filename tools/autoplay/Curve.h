#pragma once
// The bot's picture of the difficulty curve: per level the win rate and the damage
// taken, one line per difficulty, as an SVG a designer opens in any browser; and the
// check of the ramp the levels are tuned to.
#include <string>
#include <vector>

namespace autoplay {

struct CurveLine {
    std::string name;              // "Easy", ...
    std::string colour;            // an SVG colour, "#3a8f3a"
    std::vector<double> winRate;   // per level, 0..1
    std::vector<double> damage;    // per level, hit points lost on average
};

// `levels` names the points of the x axis ("1-1", "1-2", ...); a label whose chapter
// (the part before the dash) differs from the one before starts a new chapter band.
std::string curveSvg(const std::vector<std::string>& levels, const std::vector<CurveLine>& lines);

// What a difficulty's table must hold: every level won at least `floor` of the runs,
// and no level won more often than the level two before it. One line per fault, with
// the levels' labels; none when the table holds.
std::vector<std::string> rampFaults(const std::vector<std::string>& levels, const std::vector<int>& wins, int floor);

}  // namespace autoplay
