/*
 * Moves the player in fixed steps and handles firing and the head portrait once a frame. Creation
 * lists the player and dresses it with the recorded weapons and skin. The start flag holds back
 * steering and firing until the fly-in ends; once the death flag is set, the fixed step only
 * shrinks the player.
 */
#include "actors/Player.h"

#include <algorithm>

#include "actors/Contacts.h"
#include "actors/GameResolution.h"
#include "actors/Health.h"
#include "actors/PixelPerfect.h"
#include "actors/Progress.h"
#include "actors/Weapon.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputMapping.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

std::vector<Player*> Player::Players;

Player* Player::GetRandomPlayer() {
    if (Players.empty()) return nullptr;
    return Players[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(Players.size())))];
}

// Truncation holds back the last portrait until health is full: with 5 portraits, 99 of 100 gives
// 0.99 × 4 = 3.96, so 3, while 100 gives 4. The clamp covers health below 0 or above the maximum.
int Player::PortraitIndex(int health, int maxhealth, std::size_t count) {
    if (count == 0) return -1;
    if (maxhealth <= 0) return 0;
    const float f = static_cast<float>(health) / static_cast<float>(maxhealth);
    const int i = static_cast<int>(f * static_cast<float>(count - 1));
    return std::clamp(i, 0, static_cast<int>(count) - 1);
}

void Player::onCreate() {
    inputPlayer = engine::InputMapping::player(0);
    transform = &Component::transform();
    scaleMap = MovementBox(gameResolution(), scaleMapK, 40);
    // Read before the push, so the first player gets 0, the one index for which update reads the
    // fire buttons.
    indexPlayer = static_cast<int>(Players.size());
    Players.push_back(this);
    dress();
}

void Player::dress() {
    const engine::Vec3 at = transform->position();
    const float rot = transform->localRotation();
    for (const progress::DressedItem& item : progress::dressedWeapons()) {
        engine::Object* w = world().spawn(*item.tmpl, at, rot, &object());
        // Logged before the null check, so the item is named even when nothing was spawned.
        engine::Log::info(engine::cat(item.slotLine, item.name));
        if (!w) continue;
        if (Weapon* weapon = w->getComponent<Weapon>()) weapon->Attached(this, item.indexButton);
        else engine::Log::error(engine::cat("Weapon template \"", item.tmpl->name(), "\" has no weapon"));
    }
    if (auto skin = progress::dressedSkin()) {
        engine::Object* s = world().spawn(*skin->tmpl, at, rot, &object());
        engine::Log::info(engine::cat(skin->slotLine, skin->name));
        if (s && health) health->SetSprite(findSprite(*s));
    }
}

// scaleMap is half the box: with a half height of 100 the goal is y = -90, ten units above the
// lower edge of a box centred on 0.
void Player::onStart() { point = {0, 10 - scaleMap.y}; }

void Player::fixedUpdate() {
    if (start) {
        velocity = {0, 2};
        const Vec2 step = PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity);
        const Vec3 p = transform->position();
        transform->setPosition({p.x + step.x, p.y + step.y, 0});
        // The fly-in changes only y, so x has to be within 5 units of 0 for it to end.
        if (Vec2::distance(position2D(), point) < 5) {
            point = position2D();
            start = false;
        }
        return;
    }
    velocity = {0, 0};
    game::Health* h = health.get();
    if (death) {
        DyingShrink();
    } else if (!h || !h->Death()) {
        SetPoint();
        // Slow motion adds up in the remainder: at 0.4 units a step, two steps move nothing and
        // the third releases 1 and keeps 0.2.
        const Vec2 step = PixelPerfect::PixelPerfectMovement(distanceBuffer, velocity * speed);
        Vec2 p = position2D() + step;
        p = PixelPerfect::Clamp2D(p, scaleMapCentre - scaleMap, scaleMapCentre + scaleMap);
        transform->setPosition({p.x, p.y, 0});
    } else {
        // Runs on the first step that finds the health dead; the death flag sends later steps to
        // the shrink above, so the death is counted once.
        progress::addDeath();
        disableCollider(collider);
        death = true;
        DyingShrink();
    }
}

void Player::SetPoint() {
    Vec2 offset{0, 0};
    if (inputPlayer) offset = {inputPlayer->getAxisRaw("Move Horizontal"), inputPlayer->getAxisRaw("Move Vertical")};
    const Vec2 pos = position2D();
    point = pos + offset;
    const Vec2 next =
        engine::smoothDamp(pos, point, curVelocityMov, 0.05f, engine::Time::fixedDeltaTime(), speed * 0.3f);
    // This is the distance for one step, not a speed per second; fixedUpdate still multiplies it
    // by speed.
    velocity = next - pos;
}

void Player::update() {
    if (start) return;
    attack = false;
    game::Health* h = health.get();
    if (death || (h && h->Death())) return;
    if (indexPlayer == 0 && inputPlayer) {
        // A tap pressed and let go between two frames still fires once.
        attackR = inputPlayer->getButton("Fire2") || inputPlayer->getButtonDown("Fire2");
        attack = inputPlayer->getButton("Fire1") || inputPlayer->getButtonDown("Fire1");
        // The player's auto-fire switch holds both fire buttons.
        if (engine::InputMapping::bindings().option("autoFire")) attack = attackR = true;
        // A fire button whose weapons are not dressed fires the other list: a new pilot has
        // only the central gun, and the first button they try (Space, the left mouse button,
        // pad A, the right trigger, the big touch button) must fire it.
        const bool either = attack || attackR;
        // With only the secondary list filled, Fire1 alone also sets attackR. attack stays true,
        // so the attack portrait shows as well.
        if (attackWeapon.empty()) attackR = either;
        else if (attackWeaponR.empty()) attack = either;
    }
    AttackPlay();
    HeadAnimation();
}

void Player::HeadAnimation() {
    game::Health* h = health.get();
    if (!head || !h) return;
    const int i = PortraitIndex(h->health(), h->Maxhealth(), spritesHead.size());
    if (i < 0) return;
    // The index comes from the size of spritesHead, so a shorter attack set falls back to the
    // normal portrait for the indices it lacks.
    const auto& set = attack && static_cast<std::size_t>(i) < spritesHeadAttack.size() ? spritesHeadAttack : spritesHead;
    showImage(head, set[static_cast<std::size_t>(i)]);
}

void Player::onDisable() {
    auto it = std::find(Players.begin(), Players.end(), this);
    if (it != Players.end()) Players.erase(it);
}

}  // namespace game
