#pragma once
// A flame thrower: flame particles while the request is on, and a damage
// trigger spawned at each nozzle whenever the accumulated time reaches Cooldown.
// The particles are only the picture; whatever hurts is in the spawned template.
#include <vector>

#include "actors/Weapon.h"
#include "actors/WeaponParts.h"
#include "engine/core/ObjectTemplate.h"

namespace game {

class Ognemet : public Weapon {
public:
    struct OgnemetStruct {
        EmitterRef particleSystem;
        AnimatorRef animator;
    };

    engine::TemplateRef Template;
    float Cooldown = 0.1f;
    float CooldownTime = 0;
    bool CooldownParticle = false;  // particles start only on spawn ticks
    SoundRef audioSource;
    std::vector<OgnemetStruct> weaponStructs;

    void Attack(bool attack) override;
};

}  // namespace game
