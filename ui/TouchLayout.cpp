/*
 * Converts between the saved text of a touch layout and places in memory, and fits those places to
 * a canvas. parse() starts from the defaults and overwrites only the controls it can read; place()
 * then scales and shifts the default rectangles, pushes them inside the canvas and resolves
 * overlaps. It writes each correction back into the layout, so a later text() gives what was
 * really placed.
 */
#include "ui/TouchLayout.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/core/Log.h"

namespace game {

namespace {

using engine::ui::RectF;
using engine::Vec2;

int controlNamed(const std::string& name) {
    for (int i = 0; i < TouchLayout::kControls; ++i)
        if (name == TouchLayout::kNames[static_cast<std::size_t>(i)]) return i;
    return -1;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Rounds to hundredths, 1.256 to 1.26. The classic locale keeps '.' as the decimal point, which
// parse() expects whatever the system's language.
std::string number(float v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::round(v * 100) / 100;
    return s.str();
}

Vec2 centre(const RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Rectangles count as overlapping when they are closer than the margin on both axes. A gap of
// exactly the margin is allowed: edges at 20 and 22 with a margin of 2 do not overlap.
bool overlap(const RectF& a, const RectF& b, float margin) {
    return a.x < b.x + b.w + margin && b.x < a.x + a.w + margin && a.y < b.y + b.h + margin &&
           b.y < a.y + a.h + margin;
}

}  // namespace

TouchLayout TouchLayout::parse(const std::string& text) {
    TouchLayout layout;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ';')) {
        part = trimmed(part);
        if (part.empty()) continue;
        std::istringstream in(part);
        in.imbue(std::locale::classic());
        std::string name, rest;
        float x = 0, y = 0, size = 0;
        in >> name;
        const int control = controlNamed(name);
        if (control < 0) {
            engine::Log::warning(engine::cat("Touch layout: \"", part, "\" names no control (stick, fire1, fire2, pause); it is left out"));
            continue;
        }
        // The extra read refuses a part with anything after the size, such as "pause 0 -8 1 7".
        const bool read = static_cast<bool>(in >> x >> y >> size) && !(in >> rest);
        if (!read || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size) || std::fabs(x) > 1e6f ||
            std::fabs(y) > 1e6f) {
            engine::Log::warning(engine::cat("Touch layout: \"", part, "\" is not a control, two offsets and a size; ",
                                             name, " keeps its default place and size"));
            continue;
        }
        // The finite check above has to come first: a NaN size would pass both comparisons here.
        if (size < kMinSize || size > kMaxSize) {
            const float kept = std::clamp(size, kMinSize, kMaxSize);
            engine::Log::warning(engine::cat("Touch layout: ", name, "'s size ", number(size), " is outside ",
                                             number(kMinSize), " to ", number(kMaxSize), "; it is taken as ", number(kept)));
            size = kept;
        }
        // When a control is named twice, the later readable part wins.
        layout.places[static_cast<std::size_t>(control)] = {{x, y}, size};
    }
    return layout;
}

std::string TouchLayout::text() const {
    std::string out;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Controls at their default are left out, so an untouched layout gives an empty text.
        if (places[i] == Place{}) continue;
        if (!out.empty()) out += "; ";
        out += engine::cat(kNames[i], " ", number(places[i].offset.x), " ", number(places[i].offset.y), " ",
                           number(places[i].size));
    }
    return out;
}

std::array<RectF, TouchLayout::kControls> TouchLayout::place(const std::array<RectF, kControls>& defaults, Vec2 canvas,
                                                             const std::string& why) {
    std::array<RectF, kControls> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        Place& p = places[i];
        // Layouts that did not come through parse() are held to the size limits as well.
        p.size = std::clamp(p.size, kMinSize, kMaxSize);
        const RectF& d = defaults[i];
        const float w = d.w * p.size, h = d.h * p.size;
        const Vec2 wanted{centre(d).x + p.offset.x, centre(d).y + p.offset.y};
        auto onScreen = [&](float c, float half, float side) {
            // The centre's range leaves room for half the control and the margin: on a side of
            // 320, a control 40 wide stays within 22 to 298, so 310 becomes 298. A control too big
            // for the side has no such range and is centred, since clamp needs its low bound no
            // higher than its high one.
            const float lo = kMargin + half, hi = side - kMargin - half;
            return lo > hi ? side / 2 : std::clamp(c, lo, hi);
        };
        const Vec2 c{onScreen(wanted.x, w / 2, canvas.x), onScreen(wanted.y, h / 2, canvas.y)};
        // Shifts of up to half a unit are applied without a log line.
        if (std::fabs(c.x - wanted.x) > 0.5f || std::fabs(c.y - wanted.y) > 0.5f)
            engine::Log::warning(engine::cat("Touch layout: ", kNames[i], " would lie off the screen (", why, " on ",
                                             number(canvas.x), "x", number(canvas.y), "); it is moved onto it"));
        // Stores the offset really used, measured from the default centre.
        p.offset = {c.x - centre(d).x, c.y - centre(d).y};
        out[i] = {c.x - w / 2, c.y - h / 2, w, h};
    }
    // A control on another goes back to its own place: the later one of the two, unless
    // it is there already. The defaults lie apart, so this ends.
    for (int round = 0; round < 2 * kControls; ++round) {
        std::size_t a = 0, b = 0;
        bool found = false;
        // The search starts afresh each round, because a control sent home may now lie on another
        // one.
        for (std::size_t i = 0; i < out.size() && !found; ++i)
            for (std::size_t j = i + 1; j < out.size() && !found; ++j)
                if (overlap(out[i], out[j], kMargin)) {
                    a = i;
                    b = j;
                    found = true;
                }
        if (!found) break;
        // If fire1 and fire2 collide, fire2 goes back; if fire2 is already at its default, fire1
        // does. The round limit ends the loop even if two defaults overlap.
        const std::size_t back = places[b] == Place{} ? a : b, other = back == a ? b : a;
        engine::Log::warning(engine::cat("Touch layout: ", kNames[back], " would lie on ", kNames[other], " (", why,
                                         "); it goes back to its own place and size"));
        places[back] = {};
        out[back] = defaults[back];
    }
    return out;
}

}  // namespace game
