/*
 * Scrolls background tiles a little every frame. lateUpdate adds the frame's travel to a layer's
 * movement, wraps it through setMovement and turns it into a tile position with layerOffset.
 * onStart only reports unusable layers; lateUpdate makes its own check before it places a tile.
 */
#include "presentation/Parallax.h"

#include <algorithm>
#include <cmath>

#include "actors/PixelPerfect.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

void Parallax::Layer::setMovement(float value) {
    // This much movement shifts the picture by exactly one Scale, so stepping back is invisible:
    // Distance 2 and Scale 270 wrap at 540.
    const float wrap = Distance * Scale;
    _movement = value >= wrap ? value - wrap : value;
}

float Parallax::layerOffset(float movement, float distance, float scale) {
    float y = -movement / distance;
    if (scale > 0) {
        // Floor also lifts negative values into range: y = -15 with scale 270 gives floor -1,
        // hence 255.
        y -= std::floor(y / scale) * scale;
        y = std::clamp(y, 0.0f, scale);  // float rounding may land a hair outside
    }
    return PixelPerfect::RoundPixelsPerUnit(y);
}

void Parallax::onStart() {
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        const Layer& l = _layers[i];
        if (l.Distance <= 0 || l.Scale <= 0)
            engine::Log::error(engine::cat("Parallax ", engine::quoted(object().name), ": layer ", i, " has Distance ", l.Distance,
                                           " and Scale ", l.Scale, "; both must be above 0, the layer stays still"));
    }
}

void Parallax::lateUpdate() {
    const float dt = world().time().deltaTime;
    for (Layer& layer : _layers) {
        layer.setMovement(layer.movement() + dt * speed);
        engine::Object* tile = layer.tile.get();
        if (!tile || layer.Distance <= 0 || layer.Scale <= 0) continue;
        engine::Transform& t = tile->transform();
        t.setLocalPosition({t.localPosition().x, layerOffset(layer.movement(), layer.Distance, layer.Scale), layer.Distance});
    }
}

}  // namespace game
