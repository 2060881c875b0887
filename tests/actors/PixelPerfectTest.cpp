/*
 * Feeds fractional values to the static PixelPerfect helpers and checks the whole units that come
 * back. The movement helpers take the caller's buffer by reference and leave the unreleased
 * remainder in it, so an expected step depends on the moves before it. Rounding, multiples and
 * clamping are checked from single values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actors/PixelPerfect.h"

using engine::Vec2;
using game::PixelPerfect;

TEST(PixelPerfectTest, MovesReleaseWholeUnitsAndKeepTheRemainder) {
    struct Case {
        const char* name;
        Vec2 start;
        std::vector<Vec2> moves;
        std::vector<Vec2> steps;
        Vec2 remainder;
    };
    const Case cases[] = {
        {"five small moves right", {0, 0}, {{0.3f, 0}, {0.3f, 0}, {0.3f, 0}, {0.3f, 0}, {0.3f, 0}},
         {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}}, {0.5f, 0}},
        {"a negative remainder carries a pending move left", {0, 0}, {{-0.7f, 0}, {-0.5f, 0}},
         {{0, 0}, {-1, 0}}, {-0.2f, 0}},
        {"both axes at once, truncated toward zero", {0.5f, -0.5f}, {{2.7f, -1.8f}}, {{3, -2}}, {0.2f, -0.3f}},
        {"a move that crosses zero cancels the remainder", {0.9f, 0}, {{-1.2f, 0}}, {{0, 0}}, {-0.3f, 0}},
    };
    for (const Case& c : cases) {
        // The buffer lives through all moves of a case. Five moves of 0.3 add up to 0.3, 0.6, 0.9
        // and 1.2, where 1 is released and 0.2 stays, and the fifth leaves 0.5.
        Vec2 buffer = c.start;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Vec2 step = PixelPerfect::PixelPerfectMovement(buffer, c.moves[i]);
            EXPECT_EQ(step, c.steps[i]) << c.name << ", move " << i;
        }
        // Steps are whole numbers and compared exactly, but 0.3 has no exact binary form, so the
        // remainder needs a tolerance.
        EXPECT_NEAR(buffer.x, c.remainder.x, 1e-5) << c.name;
        EXPECT_NEAR(buffer.y, c.remainder.y, 1e-5) << c.name;
    }
}

TEST(PixelPerfectTest, ScalarSnappingReleasesOnlyPositiveWholeUnits) {
    float buffer = 0;
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(0.4f, buffer), 0);
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(0.4f, buffer), 0);
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(0.4f, buffer), 1);
    EXPECT_NEAR(buffer, 0.2f, 1e-5);
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(2.5f, buffer), 2) << "several units at once";
    EXPECT_NEAR(buffer, 0.7f, 1e-5);

    float negative = 0;
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(-1.5f, negative), 0);
    EXPECT_NEAR(negative, -1.5f, 1e-6) << "a negative total stays in the remainder";
    // -1.5 plus 2.0 is 0.5, which is below one unit, so the debt is paid off first and nothing is
    // released.
    EXPECT_EQ(PixelPerfect::PixelPerfectFloat(2.0f, negative), 0);
    EXPECT_NEAR(negative, 0.5f, 1e-6);
}

TEST(PixelPerfectTest, RoundingNearestMultipleAndClamp) {
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2.
    const std::pair<float, float> rounding[] = {{0.9f, 0}, {-0.9f, 0}, {1.5f, 2}, {2.5f, 2},
                                                {-1.5f, -2}, {3.4f, 3}, {-3.6f, -4}, {1.0f, 1}};
    for (auto [v, want] : rounding) EXPECT_EQ(PixelPerfect::RoundPixelsPerUnit(v), want) << v;

    struct M {
        int value, multiple, want;
    };
    // A remainder of exactly half goes down, as 12 to 8 gives 8 while 13 gives 16. Negative values
    // go toward zero here, so -8 gives -5. A multiple of 0 gives 0 instead of a division, and the
    // smallest int with -1 is listed because that remainder overflows in C++.
    const M multiples[] = {{7, 5, 5}, {8, 5, 10}, {-8, 5, -5}, {10, 5, 10}, {3, 0, 0},
                           {-7, 5, -5}, {12, 8, 8}, {13, 8, 16}, {-2147483647 - 1, -1, -2147483647 - 1}};
    for (const M& m : multiples)
        EXPECT_EQ(PixelPerfect::GetNearestMultiple(m.value, m.multiple), m.want) << m.value << " to " << m.multiple;

    // The axes are clamped separately: x moves from -300 to -220 while y keeps its 50.
    EXPECT_EQ(PixelPerfect::Clamp2D({-300, 50}, {-220, -95}, {220, 95}), (Vec2{-220, 50}));
    EXPECT_EQ(PixelPerfect::Clamp2D({10, 200}, {-220, -95}, {220, 95}), (Vec2{10, 95}));
}
