#pragma once
// The autoplay bot's hands: from what it sees it picks, every frame, which way to
// steer (the eight directions of the arrow keys, or none) and holds both fire
// buttons. Each direction, held for a short step or for good, is tried ahead over
// a short horizon against the enemies' shots flying on their measured paths; the
// safest move wins, and among equally safe ones the one that lines the ship up
// under its target (guns fire straight up), keeps it low on the screen, or takes
// it to a pickup.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "tools/autoplay/Sight.h"

namespace autoplay {

struct Controls {
    int x = 0;  // -1 left, 0, 1 right
    int y = 0;  // -1 down, 0, 1 up
    bool fire = false;
};

class Pilot {
public:
    // How far ahead a direction is tried, and how finely.
    static constexpr float kHorizon = 0.75f;
    static constexpr float kStep = 1.0f / 30.0f;
    // The ship's speed before it has been seen moving, units a second.
    static constexpr float kFirstSpeedGuess = 150;

    Controls steer(const View& view, float dt);

    // The danger of flying from the ship's place in direction (dx, dy) over the
    // horizon: 0 when every shot stays clear by a margin, more the sooner and the
    // deeper a shot would meet the ship.
    // The move may stop after `moveFor` seconds (a short step aside).
    float danger(const View& view, int dx, int dy, float moveFor = kHorizon) const;
    float shipSpeed() const { return shipSpeed_; }

private:
    engine::Vec2 flown(const View& view, int dx, int dy, float t, float moveFor) const;
    std::vector<const Seen*> nearShots(const View& view) const;
    float dangerFrom(const View& view, const std::vector<const Seen*>& shots, int dx, int dy, float moveFor) const;
    const Seen* chooseTarget(const View& view);

    float shipSpeed_ = kFirstSpeedGuess;
    bool hadShip_ = false;
    engine::Vec2 lastShip_{};
    int lastX_ = 0, lastY_ = 0;
    std::uintptr_t target_ = 0;
};

}  // namespace autoplay
