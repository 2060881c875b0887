#include "actors/Health.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/HitFeel.h"
#include "actors/Progress.h"
#include "actors/SpawnManagerLink.h"
#include "actors/WeaponParts.h"
#include "core/Difficulty.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

std::function<void(engine::Object&)>& Health::menuClose() {
    static std::function<void(engine::Object&)> close;
    return close;
}

void Health::setHealth(int value) {
    if (death) return;
    const int a = std::clamp(value, 0, std::max(0, _maxhealth));
    if (hero == heroes::Enemy && a < _health) progress::addDamage(_health - a);
    // Healing the player lowers the counter: it holds the damage dealt to enemies
    // plus the net damage the player has taken.
    if (hero == heroes::Player) progress::addDamage(_health - a);
    if (a < _health && a > 0) playSound(hurtSound);
    const bool hit = a < _health;
    _health = a;
    damage = true;
    if (hit) startFlash();
    showHitPoints();
}

// A blow shows at once: the sprite goes white for a few frames instead of the
// opacity blink (whose tinted draws are the software renderer's slow path),
// and the player's ship shakes the view. With the switch off the blink stays.
void Health::startFlash() {
    if (!feel::on()) return;
    // A ray that hurts every physics step would keep the sprite white: a new
    // flash waits for the last one's gap, so it flickers at about three a second.
    if (sinceFlash_ < feel::kFlashPeriod) return;
    sinceFlash_ = 0;
    flash = hero == heroes::Player ? feel::kPlayerFlash : feel::kEnemyFlash;
    alpha = 1;
    if (sprite) {
        tintSprite();
        sprite->flash = flash;
    }
    if (hero == heroes::Player) feel::playerHit();
}

void Health::onCreate() {
    if (hero == heroes::Enemy && SpawnManagerLink::present()) {
        const int m = difficulty::enemyHealth(
            _maxhealth + static_cast<int>(engine::roundHalfToEven(SpawnManagerLink::Gain() * 20.0f)));
        if (m > 0) _maxhealth = m;
        setHealth(_maxhealth);
    } else if (hero == heroes::Player) {
        const int p = progress::playerHealth();
        if (p > 0) _maxhealth = p;
        setHealth(_maxhealth);
    }
}

void Health::update() {
    sinceFlash_ += engine::Time::deltaTime();
    if (flash > 0) {
        flash -= engine::Time::deltaTime();
        if (flash < 1e-4f) flash = 0;  // no sliver of a frame left over from rounding
        if (sprite) sprite->flash = flash;
        damage = false;  // the flash stands in for the blink
        upalpha = true;
        return;
    }
    if (!damage || !sprite) return;
    const float step = engine::Time::deltaTime() * 4.0f;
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
