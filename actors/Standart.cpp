#include "actors/Standart.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void Standart::Attack(bool attack) {
    bool fired = false;
    bool req = attack;
    for (StandartStruct& b : weaponStructs) {
        if (req && b.CooldownTime >= b.Cooldown) {
            engine::Object* shot = nullptr;
            if (Template) {
                const engine::Transform& t = transform();
                shot = world().spawn(*Template, t.position() + b.posAttack, t.rotation());
            }
            countShot(shot);
            b.CooldownTime = 0;
            req = true;
            fired = true;
        } else {
            b.CooldownTime += world().time().deltaTime;
            // A slow barrel that is not ready holds back the barrels after it;
            // a fast one passes the request on.
            if (b.Cooldown > 0.15f) req = false;
        }
        setAttackFlag(b.animator, req);
    }
    if (fired) playSound(audioSource);
}

}  // namespace game
