/*
 * Turns per-level results into one SVG string, and checks a table of win counts against the ramp.
 * curveSvg fixes the layout and the damage scale first, then draws both panels with the same loop,
 * win rate above damage, and puts the legend in the right margin. The small helpers format
 * coordinates and labels, escape text and choose the axis top. rampFaults stands apart: it works
 * on whole counts of wins and shares nothing with the drawing. No state is kept between calls.
 */
#include "tools/autoplay/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace autoplay {

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// An axis label: whole numbers without a fraction.
std::string tick(double v) {
    // An axis top of 2 split into quarters gives the labels 0, 0.5, 1, 1.5 and 2.
    char buf[32];
    std::snprintf(buf, sizeof buf, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return buf;
}

// Covers text between tags. Quotes pass unchanged, so the result does not suit an attribute value.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// "1-2" gives "1". Without a dash, find returns npos and substr takes the whole label as the
// chapter.
std::string chapterOf(const std::string& label) { return label.substr(0, label.find('-')); }

// A round top for an axis, at least `v`: a power of ten times one of a few round steps,
// close enough above the largest value that the lines fill the panel.
double niceTop(double v) {
    // With no damage at all the top is 1, which keeps log10 away from zero and the later division
    // by the top valid.
    if (v <= 0) return 1;
    // For 37, p is 10 and the first step that reaches it is 4, so the top is 40; for 130, p is 100
    // and the top is 150.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (m * p >= v) return m * p;
    // The step 10.0 already spans the decade, so this is left for a value that rounding puts just
    // above 10 * p.
    return 10 * p;
}

}  // namespace

std::string curveSvg(const std::vector<std::string>& levels, const std::vector<CurveLine>& lines) {
    const double width = 1000, left = 70, right = 150, top = 50, panel = 220, gap = 70;
    const double plotWidth = width - left - right;
    const double height = top + 2 * panel + gap + 60;
    const std::size_t n = levels.size();
    // A single level sits in the middle, which also avoids dividing by n - 1 = 0. Three levels
    // land at x = 70, 460 and 850.
    auto x = [&](std::size_t i) { return left + (n <= 1 ? plotWidth / 2 : plotWidth * static_cast<double>(i) / static_cast<double>(n - 1)); };
    // One maximum over all the lines gives them a common scale, so the difficulties can be
    // compared by height.
    double maxDamage = 0;
    for (const CurveLine& l : lines)
        for (double d : l.damage) maxDamage = std::max(maxDamage, d);
    const double damageTop = niceTop(maxDamage);

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">The difficulty curve: "
         "the bot keeping up with the store, per level</text>\n";

    // The upper panel runs from y = 50 to 270, the lower from 340 to 560. `rate` selects winRate,
    // turned from 0..1 into percent, instead of damage.
    struct Panel {
        double y0;
        const char* title;
        double topValue;
        bool rate;
    };
    const Panel panels[] = {{top, "levels won, %", 100, true}, {top + panel + gap, "damage taken, hit points", damageTop, false}};
    for (const Panel& p : panels) {
        const double y1 = p.y0 + panel;
        s << "<text x=\"" << left << "\" y=\"" << p.y0 - 8 << "\" font-weight=\"bold\">" << p.title << "</text>\n";
        // Chapter bands, the grid and the axes.
        for (std::size_t i = 0; i < n; ++i) {
            // The dashed line falls halfway between the two neighbours: with points at 460 and 850
            // it stands at 655.
            if (i > 0 && chapterOf(levels[i]) != chapterOf(levels[i - 1])) {
                const double cx = (x(i - 1) + x(i)) / 2;
                s << "<line x1=\"" << number(cx) << "\" y1=\"" << p.y0 << "\" x2=\"" << number(cx) << "\" y2=\"" << y1
                  << "\" stroke=\"#999\" stroke-dasharray=\"4 3\"/>\n";
            }
            s << "<text x=\"" << number(x(i)) << "\" y=\"" << y1 + 14 << "\" text-anchor=\"middle\" font-size=\"9\">"
              << escaped(levels[i]) << "</text>\n";
        }
        for (int g = 0; g <= 4; ++g) {
            // SVG y grows downwards, so heights are subtracted from the bottom edge y1.
            const double gy = y1 - panel * g / 4.0;
            s << "<line x1=\"" << left << "\" y1=\"" << number(gy) << "\" x2=\"" << left + plotWidth << "\" y2=\""
              << number(gy) << "\" stroke=\"#e4e4e4\"/>\n";
            s << "<text x=\"" << left - 6 << "\" y=\"" << number(gy + 4) << "\" text-anchor=\"end\">"
              << tick(p.topValue * g / 4.0) << "</text>\n";
        }
        s << "<rect x=\"" << left << "\" y=\"" << p.y0 << "\" width=\"" << plotWidth << "\" height=\"" << panel
          << "\" fill=\"none\" stroke=\"#444\"/>\n";
        // The first line is drawn widest, so that lines on the same points still show one another.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const CurveLine& l = lines[k];
            // Three lines get widths 6, 4 and 2. The subtraction is unsigned but cannot wrap,
            // since k stays below lines.size().
            const double stroke = 2.0 + 2.0 * static_cast<double>(lines.size() - 1 - k);
            const std::vector<double>& v = p.rate ? l.winRate : l.damage;
            std::ostringstream points;
            // A series shorter than the levels just ends early, and values beyond the last level
            // are not drawn.
            for (std::size_t i = 0; i < v.size() && i < n; ++i) {
                const double value = p.rate ? 100 * v[i] : v[i];
                // A win rate of 0.85 becomes 85, then 187 of the 220 units, so y = 83 in the upper
                // panel. The clamp keeps a value outside the scale on the panel's edge.
                points << number(x(i)) << "," << number(y1 - panel * std::clamp(value / p.topValue, 0.0, 1.0)) << " ";
            }
            s << "<polyline fill=\"none\" stroke=\"" << l.colour << "\" stroke-width=\"" << stroke << "\" points=\"" << points.str()
              << "\"/>\n";
            // The dots also make a series with a single value visible, as a polyline of one point
            // has no segment to draw.
            for (std::size_t i = 0; i < v.size() && i < n; ++i) {
                const double value = p.rate ? 100 * v[i] : v[i];
                s << "<circle cx=\"" << number(x(i)) << "\" cy=\""
                  << number(y1 - panel * std::clamp(value / p.topValue, 0.0, 1.0)) << "\" r=\"" << stroke / 2 + 1
                  << "\" fill=\"" << l.colour
                  << "\"/>\n";
            }
        }
    }
    // The legend.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Rows start at y = 70 and step by 22, in the order the lines were drawn.
        const double ly = top + 20 + 22 * static_cast<double>(k);
        const double lx = left + plotWidth + 20;
        s << "<line x1=\"" << lx << "\" y1=\"" << ly << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly << "\" stroke=\""
          << lines[k].colour << "\" stroke-width=\"3\"/>\n";
        s << "<text x=\"" << lx + 30 << "\" y=\"" << ly + 4 << "\">" << escaped(lines[k].name) << "</text>\n";
    }
    s << "<text x=\"" << left << "\" y=\"" << height - 12 << "\" fill=\"#555\">level: chapter-level; dashed lines part the chapters</text>\n";
    s << "</svg>\n";
    return s.str();
}

std::vector<std::string> rampFaults(const std::vector<std::string>& levels, const std::vector<int>& wins, int floor) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < wins.size() && i < levels.size(); ++i) {
        if (wins[i] < floor)
            faults.push_back(levels[i] + " is won " + std::to_string(wins[i]) + " times, fewer than " + std::to_string(floor));
        // Comparing with the level two before lets neighbours alternate: 10, 8, 9 passes, but a
        // following 9 fails against the 8. Equal counts pass, and one level can report both
        // faults.
        if (i >= 2 && wins[i] > wins[i - 2])
            faults.push_back(levels[i] + " is won " + std::to_string(wins[i]) + " times, more than " + levels[i - 2] +
                             " two before it (" + std::to_string(wins[i - 2]) + ")");
    }
    return faults;
}

}  // namespace autoplay
