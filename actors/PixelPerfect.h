#pragma once
// Snapping arithmetic of the pixel grid: one art pixel is one world unit, so every
// mover releases its motion in whole units and keeps the fraction in a remainder
// of its own. Nothing here allocates or keeps state.
#include "engine/core/Math.h"

namespace game {

class PixelPerfect {
public:
    static constexpr int _pixelsPerUnit = 1;
    static constexpr float _pixelPerUnits = 1.0f;

    // Adds deltaMovement to the caller's remainder and releases its whole units
    // (truncated toward zero, so a negative remainder carries a pending move left or down).
    static engine::Vec2 PixelPerfectMovement(engine::Vec2& distanceBuffer, engine::Vec2 deltaMovement);
    // Scalar form for damage over time: releases whole positive units only; a
    // negative total stays in the remainder.
    static float PixelPerfectFloat(float deltaFloat, float& floatBuffer);
    // Below one pixel in size gives 0, otherwise the nearest whole pixel (halves to even).
    static float RoundPixelsPerUnit(float value);
    // The multiple of `multiple` nearest to value, ties toward the truncated one; 0 for a multiple of 0.
    static int GetNearestMultiple(int value, int multiple);
    static engine::Vec2 Clamp2D(engine::Vec2 value, engine::Vec2 min, engine::Vec2 max);
};

}  // namespace game
