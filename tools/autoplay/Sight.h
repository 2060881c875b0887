#pragma once
// What the autoplay bot sees of a level, read each frame from the world the way a
// player reads the screen: where the ship, the enemies, the enemies' shots and the
// pickups are and how big they are, the ship's hit points as its health bar shows
// them, and how fast each shot moves (from where it was in earlier frames). No
// enemy's timers, goals or hit points are read.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace autoplay {

// Something on the screen: its centre, half of its width and height, and its velocity in units a second.
struct Seen {
    std::uintptr_t id = 0;  // the same thing keeps its number from frame to frame
    engine::Vec2 at;
    engine::Vec2 half;
    engine::Vec2 velocity;
};

struct View {
    bool shipPresent = false;  // the ship is on the screen and flying (not in its fly-in, not dying)
    Seen ship;
    engine::Vec2 areaMin, areaMax;  // where the ship can fly
    int health = 0, maxHealth = 0;
    std::vector<Seen> enemies;
    std::vector<Seen> shots;    // the enemies' shots
    std::vector<Seen> pickups;
};

class Sight {
public:
    Sight();
    // Looks at the world after a frame of `dt` seconds of game time.
    const View& look(const engine::World& world, float dt);
    const View& view() const { return view_; }

private:
    // Where a shot has been in the last frames: its velocity is measured over a
    // tenth of a second or so, as the eye does, because it moves in whole-pixel steps.
    struct Track {
        engine::Ref<engine::Object> object;
        std::vector<std::pair<float, engine::Vec2>> samples;  // (seconds, position), oldest first
        std::uint64_t seenAt = 0;
    };
    engine::Vec2 velocityOf(const engine::Object& o, engine::Vec2 at, engine::Vec2 fallback);

    View view_;
    std::unordered_map<const engine::Object*, Track> tracks_;
    std::uint64_t look_ = 0;
    float clock_ = 0;
    int enemyLayer_, shotLayer_, pickupLayer_;
};

}  // namespace autoplay
