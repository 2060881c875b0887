#pragma once
// How a blow feels: the white flash of the sprite that was hit, the short shake
// of the view and the rumble when the player's ship is hit. The player's
// "shake and flashes" switch (kept in the progress record) turns all three off;
// the hit actor then blinks its opacity instead.
//
// The shake is a state of its world, stepped by the camera that shows it: a few
// whole art pixels that die away, from a fixed pattern, so that it draws no
// random number of the game's and a replay stays the same.
#include "engine/core/Math.h"

namespace game::feel {

// The switch; on while no progress record exists.
bool on();

// Seconds a hit sprite shows white.
constexpr float kEnemyFlash = 0.07f;
constexpr float kPlayerFlash = 0.12f;
// Seconds from one flash's start to the next one's, at the least.
constexpr float kFlashPeriod = 0.34f;

// The player's ship was hit: shake and rumble (when the switch is on).
void playerHit();
// Starts (or strengthens) a shake of `pixels` art pixels that dies away in `seconds`.
void shake(float seconds, float pixels);
// Steps the shake by `dt` seconds and gives the view's offset, whole art pixels.
engine::Vec2 shakeStep(float dt);
bool shaking();
// Ends any shake (a new scene).
void reset();

}  // namespace game::feel

#include "engine/core/Component.h"

namespace game {

// On a piece of an effect that only players with the shake-and-flashes switch
// on see (the white flash of an explosion): the object turns itself off when
// the switch is off, else it starts a shake of the view, if one is set.
class FlashEffect : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    float shakeSeconds = 0;
    float shakePixels = 0;

    void onEnable() override;
};

}  // namespace game
