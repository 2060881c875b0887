/*
 * Turns the live world into the flat View the pilot steers by, once per look(). The player is read
 * first, because the guessed path of a shot without history points from the shot to the ship's
 * centre in the same View. Then the root objects are sorted by layer into enemies, shots and
 * pickups, with extent() giving their boxes and velocityOf() the speeds of enemies and shots from
 * samples kept between looks. look() returns a reference to a member, so the next call overwrites
 * what the caller holds.
 */
#include "tools/autoplay/Sight.h"

#include <algorithm>
#include <cmath>

#include "actors/Health.h"
#include "actors/Player.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"

namespace autoplay {

using engine::Vec2;

namespace {

// A fresh shot has no path yet: take it for one coming straight at the ship at a usual speed.
constexpr float kFreshShotSpeed = 110;
// The path of a shot is measured over at least this long, and at most over the samples kept.
constexpr float kVelocityWindow = 0.1f;
constexpr std::size_t kSamplesKept = 12;

// Half the width and height of what an object's collider covers on the screen.
bool extent(const engine::Object& o, Vec2& centre, Vec2& half) {
    const engine::Collider* c = o.getComponent<engine::Collider>();
    if (!c) return false;
    const engine::ColliderShape s = c->shape();
    const engine::Transform& t = o.transform();
    const engine::Vec3 scale = t.lossyScale();
    const float rad = t.rotation() * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    auto toWorld = [&](Vec2 p) {
        p = Vec2{p.x * std::abs(scale.x), p.y * std::abs(scale.y)};
        return Vec2{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    };
    const Vec2 origin = t.position().xy();
    if (s.kind == engine::ColliderShape::Kind::Circle) {
        const float r = s.radius * std::max(std::abs(scale.x), std::abs(scale.y));
        centre = origin + toWorld(s.centre);
        half = {r, r};
        return r > 0;
    }
    if (s.count == 0) return false;
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int i = 0; i < s.count; ++i) {
        // The corners are turned before the bounds are taken, so the result is the upright box
        // around the shape: a square with corners at 5 and -5, turned by 45 degrees, gets halves
        // of about 7.07.
        const Vec2 p = toWorld(s.points[static_cast<std::size_t>(i)]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    centre = origin + (lo + hi) * 0.5f;
    half = (hi - lo) * 0.5f;
    return true;
}

}  // namespace

Sight::Sight()
    : enemyLayer_(engine::PhysicsLayers::nameToLayer("Enemy")),
      shotLayer_(engine::PhysicsLayers::nameToLayer("EnemyShot")),
      pickupLayer_(engine::PhysicsLayers::nameToLayer("Pickup")) {}

Vec2 Sight::velocityOf(const engine::Object& o, Vec2 at, Vec2 fallback) {
    Track& t = tracks_[&o];
    // Tracks are keyed by address, and a new object can get the address of a destroyed one. The
    // reference tells them apart, so a new shot does not inherit the old one's samples and a false
    // leap in speed.
    if (!t.object || t.object.get() != &o) t = Track{engine::Ref<engine::Object>(const_cast<engine::Object*>(&o)), {}, 0};
    t.seenAt = look_;
    t.samples.emplace_back(clock_, at);
    if (t.samples.size() > kSamplesKept) t.samples.erase(t.samples.begin());
    // The newest sample at least a window old, else the oldest there is.
    const auto* from = &t.samples.front();
    for (const auto& s : t.samples)
        if (clock_ - s.first >= kVelocityWindow) from = &s;
    const float span = clock_ - from->first;
    // The span is zero on a first sighting, where the one sample is also the newest, so the
    // caller's guess is used instead of dividing by zero.
    if (span <= 0) return fallback;
    return (at - from->second) / span;
}

const View& Sight::look(const engine::World& world, float dt) {
    ++look_;
    clock_ += dt;
    view_.enemies.clear();
    view_.shots.clear();
    view_.pickups.clear();
    // With no player, or none with a usable collider, the ship's last place stays in the View;
    // shipPresent being false is what marks it as stale.
    view_.shipPresent = false;

    if (const std::vector<game::Player*>& players = game::Player::GetPlayers(); !players.empty()) {
        const game::Player& p = *players.front();
        const game::Health* h = p.Health();
        Seen ship;
        if (extent(p.object(), ship.at, ship.half)) {
            view_.ship = ship;
            view_.shipPresent = !p.start && !p.Death() && (!h || !h->Death());
            view_.areaMin = p.scaleMapCentre - p.scaleMap;
            view_.areaMax = p.scaleMapCentre + p.scaleMap;
        }
        view_.health = h ? h->health() : 0;
        view_.maxHealth = h ? h->Maxhealth() : 0;
    }

    for (engine::Object* o : world.rootObjects()) {
        if (!o->activeInHierarchy()) continue;
        Seen s;
        s.id = reinterpret_cast<std::uintptr_t>(o);
        if (o->layer == enemyLayer_) {
            if (!extent(*o, s.at, s.half)) continue;
            const game::Health* h = o->getComponent<game::Health>();
            if (h && h->Death()) continue;  // shot down: falling or shrinking, no longer a target
            s.velocity = velocityOf(*o, s.at, {});
            view_.enemies.push_back(s);
        } else if (o->layer == shotLayer_) {
            if (!extent(*o, s.at, s.half)) continue;
            const Vec2 towardShip = (view_.ship.at - s.at).normalized() * kFreshShotSpeed;
            s.velocity = velocityOf(*o, s.at, towardShip);
            view_.shots.push_back(s);
        } else if (o->layer == pickupLayer_) {
            if (!extent(*o, s.at, s.half)) continue;
            view_.pickups.push_back(s);
        }
    }
    // Objects not measured in this look lose their track, which keeps the map from growing with
    // spent shots; one that comes back starts over with the fallback velocity.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seenAt == look_ ? std::next(it) : tracks_.erase(it);
    return view_;
}

}  // namespace autoplay
