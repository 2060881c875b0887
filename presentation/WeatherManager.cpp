#include "presentation/WeatherManager.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace game {

void WeatherManager::fixedUpdate() {
    timeDay += world().time().fixedDeltaTime;
    if (timeDay > TimeDay) {
        Day = !Day;
        timeDay = 0;
    }
    // Inside a physics tick the frame time is the fixed step: each step covers that
    // fraction of what is left, so the colours approach their targets gradually.
    const float t = world().time().deltaTime;
    const engine::Color sky = Day ? engine::Color::white() : NightColor;
    const engine::Color emitters = Day ? DayColor : NightColor;
    engine::RenderSettings::setAmbientLight(engine::lerp(engine::RenderSettings::ambientLight(), sky, t));
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* p = ref.get()) p->setStartColor(engine::lerp(p->startColor, emitters, t));
}

void WeatherManager::onDestroy() { engine::RenderSettings::setAmbientLight(engine::Color::white()); }

}  // namespace game
