/*
 * Damage and healing meet in setHealth, which stores the clamped value and raises `damage`; update
 * turns that flag into a blink, and lateUpdate acts on a value of zero. onCreate settles the
 * maximum first and then fills up through the same setter. Once `death` is set, setHealth and
 * lateUpdate both return at once, so the death is handled a single time and nothing heals the
 * actor during the removal delay.
 */
#include "actors/Health.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/Progress.h"
#include "actors/SpawnManagerLink.h"
#include "actors/WeaponParts.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

std::function<void(engine::Object&)>& Health::menuClose() {
    static std::function<void(engine::Object&)> close;
    return close;
}

void Health::setHealth(int value) {
    if (death) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids; with a maximum of 0 every value becomes 0.
    const int a = std::clamp(value, 0, std::max(0, _maxhealth));
    if (hero == heroes::Enemy && a < _health) progress::addDamage(_health - a);
    // Healing the player lowers the counter: it holds the damage dealt to enemies
    // plus the net damage the player has taken.
    if (hero == heroes::Player) progress::addDamage(_health - a);
    if (a < _health && a > 0) playSound(hurtSound);
    _health = a;
    damage = true;
    showHitPoints();
}

void Health::onCreate() {
    if (hero == heroes::Enemy && SpawnManagerLink::present()) {
        // For example, a maximum of 30 with a gain of 0.125 adds 2.5, rounded to 2, and gives 32.
        // A result of 0 or less keeps the authored maximum.
        const int m = _maxhealth + static_cast<int>(engine::roundHalfToEven(SpawnManagerLink::Gain() * 20.0f));
        if (m > 0) _maxhealth = m;
        setHealth(_maxhealth);
    } else if (hero == heroes::Player) {
        const int p = progress::playerHealth();
        if (p > 0) _maxhealth = p;
        setHealth(_maxhealth);
    }
}

void Health::update() {
    if (!damage || !sprite) return;
    const float step = engine::Time::deltaTime() * 4.0f;
    // `upalpha` set means that the fade down to 0.2 is running. At 4 per second each direction
    // takes 0.2 seconds; clamp returns the bound itself, so the exact comparisons hold.
    if (upalpha) {
        alpha = std::clamp(alpha - step, 0.2f, 1.0f);
        if (alpha == 0.2f) upalpha = false;
    } else {
        alpha = std::clamp(alpha + step, 0.2f, 1.0f);
        if (alpha == 1.0f) {
            upalpha = true;
            damage = false;
        }
    }
    tintSprite();
}

void Health::lateUpdate() {
    if (death || _health > 0) return;
    if (ParentUIHealth) {
        if (auto& close = menuClose()) close(*ParentUIHealth);
        else ParentUIHealth->setActive(false);
    }
    if (hero != heroes::Player) progress::grantReward(Count);
    if (template_) {
        const engine::Transform& t = object().transform();
        world().spawn(*template_, t.position(), t.rotation());
    }
    world().destroy(&object(), time);
    death = true;
}

void Health::tintSprite() { tint(sprite, engine::Color(1, 1, 1, alpha)); }

void Health::showHitPoints() {
    if (textHealth) setText(textHealth, std::to_string(_health));
    if (lineHealth) setFill(lineHealth, _maxhealth > 0 ? static_cast<float>(_health) / static_cast<float>(_maxhealth) : 0.0f);
}

}  // namespace game
