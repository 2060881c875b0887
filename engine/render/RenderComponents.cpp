#include "engine/render/RenderComponents.h"

#include "engine/core/Assets.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void registerRenderAssets() {
    Assets::registerLoader("sheet", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        return SpriteSheet::load(name, error);
    });
    Assets::registerLoader("sprite", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        return loadSprite(name, error);
    });
}

void registerRenderComponents() {
    registerRenderAssets();
    auto& r = Registry::get();
    r.component<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
    r.component<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("clearPicture", &Camera::clearPicture);
}

}  // namespace engine
