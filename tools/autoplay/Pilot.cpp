#include "tools/autoplay/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

using engine::Vec2;

namespace {

// Clearance kept from a shot, in units beyond touching.
constexpr float kMargin = 6;
// How fast the ship's shots climb, to lead a moving target (units a second).
constexpr float kShotSpeed = 220;

Vec2 clampTo(Vec2 p, Vec2 lo, Vec2 hi) { return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)}; }

}  // namespace

Vec2 Pilot::flown(const View& view, int dx, int dy, float t, float moveFor) const {
    Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    dir = dir.normalized();
    return clampTo(view.ship.at + dir * (shipSpeed_ * std::min(t, moveFor)), view.areaMin, view.areaMax);
}

float Pilot::danger(const View& view, int dx, int dy, float moveFor) const {
    return dangerFrom(view, nearShots(view), dx, dy, moveFor);
}

std::vector<const Seen*> Pilot::nearShots(const View& view) const {
    // A shot that cannot come within reach of anywhere the ship can get to in the horizon is left out.
    std::vector<const Seen*> near;
    for (const Seen& s : view.shots) {
        const float reach = (s.velocity.length() + shipSpeed_) * kHorizon + (view.ship.half + s.half).length() + kMargin;
        if ((s.at - view.ship.at).sqrLength() <= reach * reach) near.push_back(&s);
    }
    return near;
}

float Pilot::dangerFrom(const View& view, const std::vector<const Seen*>& shots, int dx, int dy, float moveFor) const {
    if (shots.empty()) return 0;
    constexpr int kSteps = static_cast<int>(kHorizon / kStep) + 1;
    Vec2 path[kSteps];
    for (int i = 0; i < kSteps; ++i) path[i] = flown(view, dx, dy, static_cast<float>(i) * kStep, moveFor);
    float total = 0;
    for (const Seen* s : shots) {
        const Vec2 reach = view.ship.half + s->half;
        float worst = 0;
        for (int i = 0; i < kSteps; ++i) {
            const float t = static_cast<float>(i) * kStep;
            const Vec2 shot = s->at + s->velocity * t;
            // How far the two boxes are apart (negative: overlapping), along the axis that separates them most.
            const float gap = std::max(std::abs(path[i].x - shot.x) - reach.x, std::abs(path[i].y - shot.y) - reach.y);
            if (gap >= kMargin) continue;
            const float depth = std::min(1.0f, (kMargin - gap) / kMargin);  // 1 once they touch
            const float soon = 1.0f / (0.15f + t);                          // a meeting now counts most
            worst = std::max(worst, depth * depth * soon);
        }
        total += worst;
    }
    return total;
}

const Seen* Pilot::chooseTarget(const View& view) {
    const Seen* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Seen& e : view.enemies) {
        // The closest across, and lower ones first; the present target is kept unless another is much better.
        float cost = std::abs(e.at.x - view.ship.at.x) + 0.3f * std::abs(e.at.y - view.ship.at.y);
        if (e.id == target_) cost -= 40;
        if (cost < bestCost) {
            bestCost = cost;
            best = &e;
        }
    }
    target_ = best ? best->id : 0;
    return best;
}

Controls Pilot::steer(const View& view, float dt) {
    Controls c;
    c.fire = true;
    if (!view.shipPresent) {
        hadShip_ = false;
        return c;
    }
    // The ship's speed, learnt from how far it flies in a frame while a key is held.
    if (hadShip_ && dt > 0 && (lastX_ != 0 || lastY_ != 0)) {
        const float seen = Vec2::distance(view.ship.at, lastShip_) / dt;
        if (seen > shipSpeed_ * 1.02f && seen < 2000) shipSpeed_ = 0.8f * shipSpeed_ + 0.2f * seen;
    }
    hadShip_ = true;
    lastShip_ = view.ship.at;

    const Seen* target = chooseTarget(view);
    float aimX = (view.areaMin.x + view.areaMax.x) * 0.5f;
    if (target) {
        const float flight = std::max(0.0f, target->at.y - view.ship.at.y) / kShotSpeed;
        aimX = target->at.x + target->velocity.x * flight;
    }
    const float width = std::max(1.0f, view.areaMax.x - view.areaMin.x);
    const float height = std::max(1.0f, view.areaMax.y - view.areaMin.y);
    const float lowY = view.areaMin.y + 0.12f * height;
    // A pickup is worth a detour when it is near; health ones more when hurt (all look alike to the bot).
    const float hurt = view.maxHealth > 0 ? 1.0f - static_cast<float>(view.health) / static_cast<float>(view.maxHealth) : 0;

    const std::vector<const Seen*> near = nearShots(view);
    float bestCost = std::numeric_limits<float>::max();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (float moveFor : {0.12f, 0.3f, kHorizon}) {
                if (dx == 0 && dy == 0 && moveFor != kHorizon) continue;
                const Vec2 soon = flown(view, dx, dy, 0.2f, moveFor);
                float cost = 40 * dangerFrom(view, near, dx, dy, moveFor);
                cost += 2.0f * std::abs(soon.x - aimX) / width;
                cost += 0.8f * std::abs(soon.y - lowY) / height;
                for (const Seen& p : view.pickups) {
                    const float d = Vec2::distance(soon, p.at);
                    cost -= (0.6f + hurt) / (1.0f + d / 25.0f);
                }
                if (dx == lastX_ && dy == lastY_) cost -= 0.02f;  // no dithering between near-equal choices
                if (cost < bestCost) {
                    bestCost = cost;
                    c.x = dx;
                    c.y = dy;
                }
            }
    lastX_ = c.x;
    lastY_ = c.y;
    return c;
}

}  // namespace autoplay
