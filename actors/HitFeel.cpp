#include "actors/HitFeel.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Services.h"
#include "engine/core/Object.h"

namespace game::feel {

namespace {
struct Shake {
    float left = 0;      // seconds
    float length = 0;    // seconds, of the shake under way
    float pixels = 0;    // at its start
    float clock = 0;     // seconds since it started
};
Shake& state() {
    static Shake s;
    return s;
}
}  // namespace

bool on() {
    GameManager* gm = GameManager::gameManager();
    return !gm || gm->data().ShakeAndFlashes;
}

void playerHit() {
    if (!on()) return;
    shake(0.22f, 3.0f);
    services::rumble(0.6f, 90);
}

void shake(float seconds, float pixels) {
    if (!on() || seconds <= 0 || pixels <= 0) return;
    Shake& s = state();
    const float now = s.length > 0 ? s.pixels * s.left / s.length : 0;
    if (pixels < now) return;  // a weaker blow does not cut a stronger shake short
    s = {seconds, seconds, pixels, 0};
}

engine::Vec2 shakeStep(float dt) {
    Shake& s = state();
    if (s.left <= 0) return {};
    s.left = std::max(0.0f, s.left - dt);
    s.clock += dt;
    if (s.left <= 0 || !on()) {
        s = {};
        return {};
    }
    const float amplitude = s.pixels * s.left / s.length;
    // Two incommensurate wobbles: the view jumps about rather than swinging on a line.
    const float x = std::round(amplitude * std::sin(s.clock * 97.0f));
    const float y = std::round(amplitude * std::cos(s.clock * 71.0f));
    return {x, y};
}

bool shaking() { return state().left > 0; }

void reset() { state() = {}; }

}  // namespace game::feel

namespace game {

void FlashEffect::onEnable() {
    if (!feel::on()) {
        object().setActive(false);
        return;
    }
    feel::shake(shakeSeconds, shakePixels);
}

}  // namespace game
