#pragma once
// Rectangles and bitmaps of the interface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectF&) const = default;
    float right() const { return x + w; }
    float bottom() const { return y + h; }  // the far edge along y (down on screen, up on a canvas)
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// Pixels as 0xRRGGBBAA, rows from the top (the renderer's texture format).
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    void resize(int w, int h) {
        width = std::max(0, w);
        height = std::max(0, h);
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Halves round up; the clamped value is never negative, where this and lround part ways.
inline std::uint32_t toByte(float v) { return static_cast<std::uint32_t>(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); }
inline std::uint32_t packColor(Color c) { return toByte(c.r) << 24 | toByte(c.g) << 16 | toByte(c.b) << 8 | toByte(c.a); }

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine::ui
