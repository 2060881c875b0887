#pragma once
// Rectangles of the drawing API. Pixel rectangles have their origin at the
// top-left corner of their target and y running downwards.
namespace engine {

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectF&) const = default;
};

struct SizeI {
    int w = 0, h = 0;
    constexpr bool operator==(const SizeI&) const = default;
};

// Mirroring of a drawn picture inside its rectangle.
enum class Flip : unsigned { None = 0, X = 1, Y = 2, Both = 3 };
constexpr Flip operator^(Flip a, Flip b) { return static_cast<Flip>(static_cast<unsigned>(a) ^ static_cast<unsigned>(b)); }
constexpr bool hasFlip(Flip f, Flip bit) { return (static_cast<unsigned>(f) & static_cast<unsigned>(bit)) != 0; }

}  // namespace engine
