#pragma once
// A bonus that brings a drone: it spawns the drone below the bottom edge of the
// screen when it starts. A timed one kills its drone when it runs out; a passive
// one leaves it fighting until it is shot down.
#include "actors/Bonus.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

namespace game {

class Dron;

class DronBonus : public Bonus {
public:
    bool Passive = false;            // authored: the drone outlives the bonus's duration
    engine::TemplateRef TemplateDron;  // authored
    engine::Ref<Dron> dron;

    void StartBonus(Player* player) override;
    void UpdateBonus() override;
};

}  // namespace game
