/*
 * Registers enabled renderers with their world's RenderSystem and caches the sorting layer index
 * of each.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"

namespace engine {

void Renderer::onEnable() { RenderSystem::of(world()).add(this); }

void Renderer::onDisable() {
    if (auto* s = world().findService<RenderSystem>()) s->remove(this);
}

int Renderer::sortingLayerIndex() const {
    // The lookup is repeated only after the name or the layer list changes; layerVersion_ starts
    // at 0 and the list's version at 1, which forces the first one.
    if (layerVersion_ != SortingLayers::version() || layerName_ != sortingLayerName) {
        layerName_ = sortingLayerName;
        layerIndex_ = SortingLayers::index(sortingLayerName);
        layerVersion_ = SortingLayers::version();
    }
    return layerIndex_;
}

}  // namespace engine
