#pragma once
// Day and night of a level: on a fixed period the phase flips, and every physics
// step eases the scene's ambient sky colour and the start colour of the weather
// emitters toward the colours of the phase, so a flip shows as a slow dusk or dawn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class WeatherManager : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;  // emitters whose start colour follows the phase
    engine::Color NightColor{0.35f, 0.4f, 0.6f, 1};  // the sky and the emitters by night
    engine::Color DayColor = engine::Color::white();  // the emitters by day (the sky heads for white)
    float TimeDay = 60;   // seconds of one phase
    float timeDay = 0;    // seconds spent in the current phase
    bool Day = true;

    void fixedUpdate() override;
    // The sky colour belongs to this scene: the next one starts under a white sky.
    void onDestroy() override;
};

}  // namespace game
