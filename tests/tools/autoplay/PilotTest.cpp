// The bot's choices on hand-made views: it gets out from under a shot, lets a
// shot that misses fly past, and lines up under its target when nothing threatens.
#include <gtest/gtest.h>

#include "tools/autoplay/Pilot.h"

namespace {

using autoplay::Pilot;
using autoplay::Seen;
using autoplay::View;
using engine::Vec2;

// The ship near the bottom of a 440 x 190 area, as in a 480 x 270 level.
View openSky() {
    View v;
    v.shipPresent = true;
    v.ship = {.id = 1, .at = {0, -80}, .half = {10, 11}, .velocity = {}};
    v.areaMin = {-220, -95};
    v.areaMax = {220, 95};
    v.health = v.maxHealth = 100;
    return v;
}

Seen shot(Vec2 at, Vec2 velocity) { return {.id = 7, .at = at, .half = {2.5f, 2.5f}, .velocity = velocity}; }

TEST(Pilot, DangerCountsOnlyShotsThatWouldMeetTheShip) {
    View v = openSky();
    v.shots = {shot({0, 0}, {0, -110})};
    Pilot pilot;
    EXPECT_GT(pilot.danger(v, 0, 0), 0.5f) << "straight down onto a ship that stays";
    v.shots = {shot({60, 0}, {0, -110})};
    EXPECT_EQ(pilot.danger(v, 0, 0), 0) << "falling well beside the ship";
    v.shots = {shot({0, -60}, {0, 110})};
    EXPECT_EQ(pilot.danger(v, 0, 0), 0) << "above the ship and flying away";
    v.shots = {shot({0, -40}, {0, -110}), shot({0, 10}, {0, -110})};
    EXPECT_GT(pilot.danger(v, 0, 0), pilot.danger(v, 1, 0)) << "side-stepping lowers it";
}

TEST(Pilot, StepsAsideFromAShotAndKeepsBothGunsFiring) {
    // Cases of a shot on the ship's column; each lets exactly one side be safe or both.
    const struct {
        const char* name;
        float shipX;
        int allowedX;  // the side it must go to, 0 for either
    } cases[] = {
        {"open on both sides", 0, 0},
        {"against the left edge", -220, 1},
        {"against the right edge", 220, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View v = openSky();
        v.ship.at.x = c.shipX;
        v.shots = {shot({c.shipX, -30}, {0, -110})};
        Pilot pilot;
        const autoplay::Controls k = pilot.steer(v, 1.0f / 60);
        EXPECT_TRUE(k.fire);
        EXPECT_NE(k.x, 0) << "the shot arrives in under half a second";
        if (c.allowedX != 0) {
            EXPECT_EQ(k.x, c.allowedX);
        }
        EXPECT_EQ(pilot.danger(v, k.x, k.y), 0);
    }
}

TEST(Pilot, LinesUpUnderTheNearestEnemyWhenNothingThreatens) {
    View v = openSky();
    v.enemies = {{.id = 3, .at = {120, 60}, .half = {9, 8}, .velocity = {}},
                 {.id = 4, .at = {-200, 80}, .half = {9, 8}, .velocity = {}}};
    Pilot pilot;
    EXPECT_EQ(pilot.steer(v, 1.0f / 60).x, 1);
    v.ship.at.x = 120;
    EXPECT_EQ(pilot.steer(v, 1.0f / 60).x, 0) << "under it already";
    v.shipPresent = false;
    const autoplay::Controls flyIn = pilot.steer(v, 1.0f / 60);
    EXPECT_EQ(flyIn.x, 0);
    EXPECT_EQ(flyIn.y, 0);
}

}  // namespace
