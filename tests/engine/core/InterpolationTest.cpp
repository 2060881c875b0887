#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

TEST(Interpolation, RoundHalfToEven) {
    const std::pair<float, float> cases[] = {{2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {-2.5f, -2}, {0.5f, 0},
                                             {1.4999f, 1}, {1.5001f, 2}, {-0.6f, -1}, {7.0f, 7}};
    for (auto [v, want] : cases) EXPECT_EQ(roundHalfToEven(v), want) << v;
}

TEST(Interpolation, QuaternionBlendOfRotationsAboutZ) {
    // Ends, the middle of the shorter way, wrap-around, and clamping of the factor.
    struct Case {
        float from, to, t, want;
    };
    const Case cases[] = {
        {0, 90, 0, 0},     {0, 90, 1, 90},    {0, 90, 0.5f, 45},  {350, 10, 0.5f, 360},
        {10, 350, 0.5f, 0}, {0, 90, 2, 90},   {0, 90, -1, 0},     {-90, 90, 1, 90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(deltaAngle(nlerpAngle(c.from, c.to, c.t), c.want), 0, 1e-3)
            << c.from << " -> " << c.to << " at " << c.t;
    // Unlike a linear blend of angles, the quaternion blend is not uniform in t:
    // a quarter of the way toward 120 degrees lands short of 30.
    const float q = nlerpAngle(0, 120, 0.25f);
    EXPECT_LT(q, 30.0f);
    EXPECT_GT(q, 20.0f);
}

TEST(Interpolation, DampedFollowObeysItsSpeedLimitAndNeverOvershoots) {
    Vec2 pos{0, 0}, vel{};
    float maxStep = 0;
    for (int i = 0; i < 500; ++i) {
        Vec2 next = smoothDamp(pos, {100, 0}, vel, 0.5f, 0.02f, 50);
        maxStep = std::max(maxStep, (next - pos).length());
        ASSERT_LE(next.x, 100.0f + 1e-4f) << "step " << i;
        pos = next;
    }
    EXPECT_NEAR(pos.x, 100, 0.01);
    EXPECT_LE(maxStep, 50 * 0.02f + 1e-4f) << "never faster than the maximum speed";
}
