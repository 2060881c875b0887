#pragma once
// The actor base shared by the player character, enemies and drones: the state
// that movement, goal picking and weapons share, and the two fire lists that
// weapons attach themselves to.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class Health;

// The burst cycle of enemies and drones: once `cooldown` seconds have passed, fire
// for `duration` seconds, then start over. Returns this frame's fire request.
bool burstCycle(float& cooldownTime, float& durationTime, float cooldown, float duration, float dt);

class Heroes : public engine::Component {
public:
    // A fire list entry: takes this frame's fire request. The list runs its entries
    // in the order they were added (twice if added twice); removing takes out the
    // last matching entry; changes during a run apply from the next run on.
    using Attack = std::function<void(bool attack)>;
    using AttackList = engine::Event<bool>;

    // --- authored --------------------------------------------------------------
    engine::Ref<engine::Collider> collider;
    engine::Transform* transform = nullptr;  // own scene node, set in the creation hook
    engine::Ref<game::Health> health;
    float speed = 0;
    // --- run time ----------------------------------------------------------------
    engine::Vec2 velocity{};
    bool attack = false;
    bool attackR = false;
    bool death = false;
    engine::Vec2 scaleMap{};
    engine::Vec2 scaleMapCentre{};  // authored
    engine::Vec2 scaleMapK{2, 2};   // authored
    engine::Vec2 point{};
    engine::Vec2 curVelocityMov{};
    engine::Vec2 distanceBuffer{};
    AttackList attackWeapon;
    AttackList attackWeaponR;

    engine::Transform* GetTransform() const { return transform; }
    bool Death() const { return death; }
    game::Health* Health() const { return health.get(); }

    // Member-function entries, removable again by the same pair.
    template <class T, class R>
    void AddAttack(T* obj, R (T::*method)(bool)) { attackWeapon.add(obj, method); }
    template <class T, class R>
    void RemoveAttack(T* obj, R (T::*method)(bool)) { attackWeapon.remove(obj, method); }
    template <class T, class R>
    void AddAttackR(T* obj, R (T::*method)(bool)) { attackWeaponR.add(obj, method); }
    template <class T, class R>
    void RemoveAttackR(T* obj, R (T::*method)(bool)) { attackWeaponR.remove(obj, method); }

    // Half-size of the movement box for a game resolution: res / scaleMapK less
    // 20 across and `marginY` up and down (40 for the player and drones, 20 for enemies).
    static engine::Vec2 MovementBox(engine::Vec2 res, engine::Vec2 scaleMapK, float marginY);

protected:
    // Runs the primary fire list with `attack`, then the secondary with `attackR`.
    void AttackPlay();
    // One physics-tick step of the dying shrink: the scale eases toward zero and the
    // rotation, as reported in 0..360, toward 0.
    void DyingShrink();
    // The actor's own position in the plane.
    engine::Vec2 position2D() const;
};

}  // namespace game
