#pragma once
// A gun: each ready barrel spawns the projectile template at its muzzle; the
// projectile does its own moving and hurting.
#include <vector>

#include "actors/Weapon.h"
#include "actors/WeaponParts.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"

namespace game {

class Standart : public Weapon {
public:
    struct StandartStruct {
        float Cooldown = 0;
        float CooldownTime = 0;
        engine::Vec3 posAttack{};  // muzzle offset in world axes
        AnimatorRef animator;
    };

    engine::TemplateRef Template;
    SoundRef audioSource;
    std::vector<StandartStruct> weaponStructs;

    void Attack(bool attack) override;
};

}  // namespace game
