#include "actors/HitFeel.h"

#include <algorithm>
#include <cmath>

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Services.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game::feel {

namespace {
// The shake of one world (a world service).
struct Shake {
    explicit Shake(engine::World&) {}
    float left = 0;      // seconds
    float length = 0;    // seconds, of the shake under way
    float pixels = 0;    // at its start
    float clock = 0;     // seconds since it started
    void start(float seconds, float strength) {
        left = length = seconds;
        pixels = strength;
        clock = 0;
    }
    void clear() { start(0, 0); }
};
// The shake of the world whose frame runs; null without a world.
Shake* state() {
    engine::World* w = engine::World::current();
    return w ? &w->service<Shake>() : nullptr;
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
    Shake* current = state();
    if (!current || !on() || seconds <= 0 || pixels <= 0) return;
    Shake& s = *current;
    const float now = s.length > 0 ? s.pixels * s.left / s.length : 0;
    if (pixels < now) return;  // a weaker blow does not cut a stronger shake short
    s.start(seconds, pixels);
}

engine::Vec2 shakeStep(float dt) {
    Shake* current = state();
    if (!current || current->left <= 0) return {};
    Shake& s = *current;
    s.left = std::max(0.0f, s.left - dt);
    s.clock += dt;
    if (s.left <= 0 || !on()) {
        s.clear();
        return {};
    }
    const float amplitude = s.pixels * s.left / s.length;
    // Two incommensurate wobbles: the view jumps about rather than swinging on a line.
    const float x = std::round(amplitude * std::sin(s.clock * 97.0f));
    const float y = std::round(amplitude * std::cos(s.clock * 71.0f));
    return {x, y};
}

bool shaking() {
    const Shake* s = state();
    return s && s->left > 0;
}

void reset() {
    if (Shake* s = state()) s->clear();
}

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
