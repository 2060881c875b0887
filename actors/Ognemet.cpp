/*
 * Drives the flame from the request passed to Attack: false shuts it down, true either gathers
 * time or, once Cooldown is reached, spawns a puff for each nozzle.
 */
#include "actors/Ognemet.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void Ognemet::Attack(bool attack) {
    if (!attack) {
        for (OgnemetStruct& n : weaponStructs) {
            if (!emitterStopped(n.particleSystem)) {
                stopEmitter(n.particleSystem);
                stopSound(audioSource);
            }
            setAttackFlag(n.animator, false);
        }
        return;
    }
    if (CooldownTime < Cooldown) {
        // A call that adds time does not spawn: at Cooldown 0.1 and 0.04 a frame, three calls
        // reach 0.12 and the fourth spawns. Releasing fire keeps the time gathered.
        CooldownTime += world().time().deltaTime;
        for (OgnemetStruct& n : weaponStructs) {
            if (!CooldownParticle && !emitterPlaying(n.particleSystem)) {
                playEmitter(n.particleSystem);
                playSound(audioSource);
            }
            setAttackFlag(n.animator, true);
        }
        return;
    }
    CooldownTime = 0;
    for (OgnemetStruct& n : weaponStructs) {
        playEmitter(n.particleSystem);
        playSound(audioSource);
        engine::Object* puff = nullptr;
        if (Template) {
            // The weapon's own position is the fallback, and emitterPosition in EngineParts
            // returns just that.
            const engine::Vec3 at = emitterPosition(n.particleSystem, transform().position());
            puff = world().spawn(*Template, at, transform().rotation());
        }
        countShot(puff);
        setAttackFlag(n.animator, true);
    }
}

}  // namespace game
