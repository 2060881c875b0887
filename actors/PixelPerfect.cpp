/*
 * Both accumulating functions add the new amount to the caller's remainder, release the whole part
 * and store the rest, so slow motion or small damage is not lost between frames. The caller must
 * therefore keep the remainder from one call to the next.
 */
#include "actors/PixelPerfect.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;

Vec2 PixelPerfect::PixelPerfectMovement(Vec2& distanceBuffer, Vec2 deltaMovement) {
    distanceBuffer += deltaMovement;
    // From a remainder of -0.75, a move of -0.5 gives -1.25: -1 is released and -0.25 stays.
    const Vec2 k{std::trunc(distanceBuffer.x), std::trunc(distanceBuffer.y)};
    if (k.x == 0 && k.y == 0) return {0, 0};
    distanceBuffer -= k;
    return k;
}

float PixelPerfect::PixelPerfectFloat(float deltaFloat, float& floatBuffer) {
    const float t = floatBuffer + deltaFloat;
    const float k = std::trunc(t);
    if (k > 0) {
        floatBuffer = t - k;
        return k;
    }
    floatBuffer = t;
    return 0;
}

float PixelPerfect::RoundPixelsPerUnit(float value) {
    if (std::fabs(value) < 1.0f) return 0;
    return engine::roundHalfToEven(value);
}

int PixelPerfect::GetNearestMultiple(int value, int multiple) {
    if (multiple == 0) return 0;
    if (multiple == -1) return value;  // every integer is a multiple; avoids INT_MIN / -1
    const int base = (value / multiple) * multiple;
    const int rem = value - base;
    // With multiples of 4, a value of 7 leaves 3, more than 2, and goes up to 8; 6 leaves exactly
    // 2 and stays at 4.
    return rem > multiple / 2 ? base + multiple : base;
}

Vec2 PixelPerfect::Clamp2D(Vec2 value, Vec2 min, Vec2 max) {
    // On both axes min must not exceed max, as std::clamp requires.
    return {std::clamp(value.x, min.x, max.x), std::clamp(value.y, min.y, max.y)};
}

}  // namespace game
