#pragma once
// The player's own places and sizes of the on-screen stick and buttons, kept in the
// save as a short text, one part a control that differs from its default:
//
//   "fire1 -60 12 1.5; pause 0 -8 1"
//
// Each part names the control (stick, fire1, fire2, pause), how far its middle stands
// from its default middle (art pixels, y up) and its size as a part of its default size
// (1 to 2: the defaults are a finger wide already). Offsets from the defaults keep each
// control by its own corner of the screen on every screen shape.
//
// Placing a layout on a screen keeps every control whole on the screen and clear of the
// others: one that would lie off the screen is moved onto it, and one that would lie on
// another goes back to its default place and size, each with a log line. A part that
// cannot be read is logged and that control keeps its default.
#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Geometry.h"

namespace game {

struct TouchLayout {
    enum Control { Stick, Fire1, Fire2, Pause, kControls };
    static constexpr std::array<const char*, kControls> kNames = {"stick", "fire1", "fire2", "pause"};
    static constexpr float kMinSize = 1.0f;
    static constexpr float kMaxSize = 2.0f;
    static constexpr float kSizeStep = 0.25f;
    // Art pixels a control keeps from the screen's edges and from the other controls.
    static constexpr float kMargin = 2.0f;

    struct Place {
        engine::Vec2 offset{};
        float size = 1;
        bool operator==(const Place&) const = default;
    };
    std::array<Place, kControls> places{};
    bool operator==(const TouchLayout&) const = default;

    bool isDefault() const { return *this == TouchLayout{}; }
    // Reads the saved text (empty: the defaults); what it cannot use is logged and left at its default.
    static TouchLayout parse(const std::string& text);
    // The text parse() reads back to this layout (empty for the defaults).
    std::string text() const;

    // Where the controls stand on a canvas of `canvas` size (canvas units, y up), given
    // their default rectangles there; this layout is changed to what was placed, so that it
    // is what the player sees. `why` names the layout in the log lines ("the saved layout").
    std::array<engine::ui::RectF, kControls> place(const std::array<engine::ui::RectF, kControls>& defaults,
                                                   engine::Vec2 canvas, const std::string& why);
};

}  // namespace game
