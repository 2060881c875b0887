// The sprite whose tint blinks with damage.
#include "actors/UiParts.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void tint(const SpriteRendererRef& sprite, engine::Color c) {
    if (engine::SpriteRenderer* s = sprite.get()) s->color = c;
}

SpriteRendererRef findSprite(engine::Object& obj) { return obj.getComponentInChildren<engine::SpriteRenderer>(true); }

}  // namespace game
