// The player's layout of the on-screen controls: the saved text read back, bad parts
// logged and left at their defaults, and a layout put on a screen whole and with no
// control on another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "ui/TouchLayout.h"

namespace {

using game::TouchLayout;
using engine::ui::RectF;

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::Log::setConsoleOutput(false);
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    }
    ~LogCapture() {
        engine::Log::messageReceived().remove(this);
        engine::Log::setConsoleOutput(true);
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

TEST(TouchLayout, TheSavedTextReadsBackAndBadPartsKeepTheirDefaults) {
    TouchLayout moved;
    moved.places[TouchLayout::Fire1] = {{-60, 12.5f}, 1.5f};
    moved.places[TouchLayout::Stick] = {{8, 0}, 1};
    EXPECT_EQ(moved.text(), "stick 8 0 1; fire1 -60 12.5 1.5");
    EXPECT_EQ(TouchLayout::parse(moved.text()), moved);
    EXPECT_EQ(TouchLayout{}.text(), "") << "the defaults are saved as nothing";

    struct Case {
        const char* text;
        const char* logged;  // in the one log line; empty: none
        TouchLayout::Place fire1;
    } cases[] = {
        {"fire1 -60 12 1.5", "", {{-60, 12}, 1.5f}},
        {"  fire1 -60 12 1.5 ; ", "", {{-60, 12}, 1.5f}},
        {"laser 0 0 1; fire1 -60 12 1.5", "\"laser 0 0 1\" names no control", {{-60, 12}, 1.5f}},
        {"fire1 left 12 1.5", "\"fire1 left 12 1.5\" is not a control, two offsets and a size; fire1 keeps its default", {}},
        {"fire1 -60 12", "is not a control, two offsets and a size", {}},
        {"fire1 -60 12 1.5 9", "is not a control, two offsets and a size", {}},
        {"fire1 nan 12 1.5", "is not a control, two offsets and a size", {}},
        {"fire1 -60 12 9", "fire1's size 9 is outside 1 to 2; it is taken as 2", {{-60, 12}, 2}},
        {"fire1 -60 12 0.25", "it is taken as 1", {{-60, 12}, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const TouchLayout l = TouchLayout::parse(c.text);
        EXPECT_EQ(l.places[TouchLayout::Fire1], c.fire1);
        EXPECT_EQ(l.places[TouchLayout::Pause], TouchLayout::Place{});
        if (std::string(c.logged).empty()) {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        } else {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
            EXPECT_EQ(log.lines[0].rfind("Touch layout: ", 0), 0u) << log.lines[0];
        }
    }
}

// The level's controls on a 480x222 canvas (a phone held sideways): the stick at the
// bottom left, the fire buttons at the bottom right, pause at the top right.
const std::array<RectF, TouchLayout::kControls> kDefaults = {
    RectF{32, 28, 40, 40}, RectF{431, 29, 30, 30}, RectF{397, 13, 26, 26}, RectF{449, 169, 26, 26}};
constexpr engine::Vec2 kPhone{480, 222};

bool inside(const RectF& r, engine::Vec2 canvas) {
    return r.x >= TouchLayout::kMargin - 0.01f && r.y >= TouchLayout::kMargin - 0.01f &&
           r.x + r.w <= canvas.x - TouchLayout::kMargin + 0.01f && r.y + r.h <= canvas.y - TouchLayout::kMargin + 0.01f;
}

TEST(TouchLayout, APlacedLayoutLiesWholeOnTheScreenWithNoControlOnAnother) {
    struct Case {
        const char* text;
        const char* logged;   // empty: no line
        const char* kept;     // the layout as placed
    } cases[] = {
        {"fire1 -200 60 1.5", "", "fire1 -200 60 1.5"},
        // Off the right edge, and off the top at twice the size: moved onto the screen.
        {"fire1 5000 0 1", "fire1 would lie off the screen (test on 480x222); it is moved onto it", "fire1 17 0 1"},
        {"pause 0 40 2", "pause would lie off the screen", "pause -10 12 2"},
        // Fire 2 dragged onto fire 1: the later one goes back; fire 1 moved onto fire 2's
        // own place sends fire 1 back, as fire 2 is there already.
        {"fire2 30 14 1", "fire2 would lie on fire1 (test); it goes back to its own place and size", ""},
        {"fire1 -34 -16 1", "fire1 would lie on fire2 (test); it goes back to its own place and size", ""},
        {"stick 400 0 1", "would lie on", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        TouchLayout l = TouchLayout::parse(c.text);
        const auto placed = l.place(kDefaults, kPhone, "test");
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(inside(placed[i], kPhone)) << TouchLayout::kNames[i];
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const RectF& a = placed[i];
                const RectF& b = placed[j];
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                    << TouchLayout::kNames[i] << " on " << TouchLayout::kNames[j];
            }
        }
        EXPECT_EQ(l.text(), c.kept);
        if (std::string(c.logged).empty()) EXPECT_TRUE(log.lines.empty()) << log.all();
        else EXPECT_NE(log.all().find(c.logged), std::string::npos) << log.all();
    }
}

}  // namespace
