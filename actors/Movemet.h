#pragma once
// Moves its object every frame by a fixed velocity, or along its heading, in
// pixel-snapped steps, and spins it at a rate drawn at start.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Movemet : public engine::Component {
public:
    engine::Vec2 velocity{0, 1};   // units per second; with movUp only y, as speed along the heading
    engine::Vec2 distBuffer{};
    bool movUp = false;
    engine::Vec2 rotation{};       // minimum and maximum spin rate, degrees per second
    engine::Vec3 rot{};            // the rate drawn at start, about z
    bool Active = true;

    // Switches the movement on or off (bound from scene data, such as Events relays).
    void SetActive(bool on) { Active = on; }

    void onStart() override;
    void update() override;
};

}  // namespace game
