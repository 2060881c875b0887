#pragma once
// Hit points of an actor. Every change goes through the `health` setter, which
// clamps, counts damage into the progress record and starts the damage blink;
// the death is decided in the late frame tick, after all damage and healing of
// the frame have been applied.
#include <functional>

#include "actors/HeroKind.h"
#include "actors/UiParts.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class Health : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    heroes hero = heroes::Null;
    SpriteRendererRef sprite;  // tint blinks; the player puts its skin's sprite here
    int _health = 1;
    engine::TemplateRef template_;  // death effect, spawned where the actor dies
    int Count = 0;                  // score and experience for a non-player death
    int _maxhealth = 0;
    engine::Ref<engine::Object> ParentUIHealth;
    TextRef textHealth;   // current hit points in decimal
    ImageRef lineHealth;  // fill amount = current / maximum
    float time = 0;  // seconds from the death to the removal of the object
    engine::Ref<engine::AudioSource> hurtSound;  // optional: played when a blow leaves the actor alive
    // --- run time --------------------------------------------------------------------
    bool death = false;
    bool upalpha = false;
    bool damage = false;
    float alpha = 1;
    float flash = 0;  // seconds of white flash left (the shake-and-flashes switch on)

    int Maxhealth() const { return _maxhealth; }
    void setMaxhealth(int value) {
        if (value > 0) _maxhealth = value;
    }
    int health() const { return _health; }
    void setHealth(int value);
    bool Death() const { return death; }
    void SetSprite(SpriteRendererRef s) { sprite = std::move(s); }

    // How the health panel is closed at death in `world`. The interface manager installs
    // its MenuClose; without one the panel object is simply deactivated.
    static std::function<void(engine::Object& panel)>& menuClose(engine::World& world);

    void onCreate() override;
    void update() override;
    void lateUpdate() override;

private:
    void tintSprite();
    void startFlash();
    float sinceFlash_ = 1e9f;  // seconds since the last flash began
    void showHitPoints();
};

}  // namespace game
