#pragma once
// A weapon hangs under an actor and attaches its Attack to one of the actor's
// two fire lists; every frame the actor runs the list with its fire request and
// the weapon decides, barrel by barrel, whether to shoot now.
#include "actors/Heroes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class Weapon : public engine::Component {
public:
    engine::Ref<Heroes> hero;  // authored for built-in weapons, set by Attached for dressed ones

    // Attaches to the primary fire list.
    void Attached(Heroes* _hero);
    // 1: the secondary fire list, 0: the primary one, anything else: none.
    void Attached(Heroes* _hero, int indexButton);

    virtual void Attack(bool attack) = 0;

    // A weapon of the player character (not of an enemy or a drone): its shots count in the record.
    bool playerWeapon() const;
    // Counts a shot of the player's weapon and marks the damage triggers of what it
    // spawned, so that the first enemy they hurt counts as a hit.
    void countShot(engine::Object* spawned) const;

    void onCreate() override;
};

}  // namespace game
