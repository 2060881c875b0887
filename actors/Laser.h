#pragma once
// Ray weapons: a shot opens a ray for a fixed time; while it is open, every frame
// hurts each actor along its 500 units at a rate in hit points per second.
// Laser and Lighting behave alike and differ only in their authored values.
#include <vector>

#include "actors/Weapon.h"
#include "actors/WeaponParts.h"
#include "engine/physics/PhysicsLayers.h"

namespace game {

class Laser : public Weapon {
public:
    struct LaserStruct {
        float Cooldown = 0;
        float CooldownTime = 0;
        AnimatorRef animator;
        float DurationRay = 0;
        int DamageRay = 0;       // hit points per second for each actor on the ray
        engine::LayerMask layerMask = engine::LayerMask::none();  // physics layers the ray tests
        float DurationRayTime = 0;
        bool _attack = false;
        float bufferDamage = 0;  // damage remainder shared by every actor the ray hits
        bool rayHitCounted = false;  // this opening of the player's ray has hurt an enemy
    };

    SoundRef audioSource;
    std::vector<LaserStruct> weaponStructs;

    void Attack(bool attack) override;
    void update() override;
};

class Lighting : public Weapon {
public:
    struct LaserStruct {
        float Cooldown = 0;
        float CooldownTime = 0;
        AnimatorRef animator;
        float DurationRay = 0;
        int DamageRay = 0;
        engine::LayerMask layerMask = engine::LayerMask::none();
        float DurationLightingTime = 0;
        bool _attack = false;
        float bufferDamage = 0;
        bool rayHitCounted = false;
    };

    SoundRef audioSource;
    std::vector<LaserStruct> weaponStructs;

    void Attack(bool attack) override;
    void update() override;
};

// The length of every ray.
constexpr float kRayLength = 500.0f;

}  // namespace game
