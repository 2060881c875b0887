#pragma once
// An enemy's energy shield: a trigger around the enemy that, while it is up,
// swallows the player's shots before they reach the hull. It stays up for
// `Duration` seconds, breaks early after `Strength` shots (0: never), and comes
// back after `Cooldown` seconds down. It drops for good when its owner dies.
#include "actors/Health.h"
#include "actors/UiParts.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class Shield : public engine::Component {
public:
    // --- authored ----------------------------------------------------------------
    engine::Ref<game::Health> health;  // the owner's hit points; without one the shield never drops for good
    SpriteRendererRef sprite;          // the shield's picture, shown while it is up
    float Duration = 3;
    float Cooldown = 3;
    int Strength = 0;
    // --- run time ----------------------------------------------------------------
    bool up = true;
    float time = 0;  // seconds in the present state
    int hits = 0;    // shots swallowed in this up phase

    bool Up() const { return up; }
    // Stops `shot` if `target` (the ship it hit) carries a shield that is up; true when
    // stopped. Damage asks this first, so a shot that meets the ring and the hull in
    // the same physics step never reaches the hull, whichever contact comes first.
    static bool absorb(engine::Object& target, engine::Component& shot);
    void onStart() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void setUp(bool on);
    void swallow(engine::Component& shot);
};

}  // namespace game
