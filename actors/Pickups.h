#pragma once
// Pickups and trigger helpers: small components that react to trigger contacts
// and timers. Pickups qualify only for the player character; Damage has no tag
// check, the physics layers decide what a damage trigger meets.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"

namespace game {

// Spawns an effect template at an object's position and rotation, if there is one.
void spawnEffect(engine::Component& at, const engine::TemplateRef& effect);

class BonusObject : public engine::Component {
public:
    engine::TemplateRef TemplateEffect;
    std::vector<engine::TemplateRef> TemplateBonus;  // one is drawn and handed to the player's BonusManager
    void onTriggerEnter(engine::Collider& other) override;
};

class AddHealth : public engine::Component {
public:
    engine::TemplateRef TemplateEffect;
    int health = 0;
    void onTriggerEnter(engine::Collider& other) override;
};

class AddScore : public engine::Component {
public:
    engine::TemplateRef TemplateEffect;
    int ScoreMin = 0;
    int ScoreMax = 0;
    void onTriggerEnter(engine::Collider& other) override;
};

class Damage : public engine::Component {
public:
    int damage = 0;
    bool destroy = false;  // disappear on the first hit
    engine::TemplateRef template_;
    // --- run time --------------------------------------------------------------------
    bool playerShot = false;  // spawned by the player's weapon: its first enemy hurt is a hit
    bool hitCounted = false;
    void onTriggerEnter(engine::Collider& other) override;
};

class DestroyTimer : public engine::Component {
public:
    bool _active = true;
    engine::TemplateRef template_;
    float Timer = 0;  // seconds left

    bool Active() const { return _active; }
    void setActive(bool on) { _active = on; }
    void update() override;
};

}  // namespace game
