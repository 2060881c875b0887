#pragma once
// The picture parts the actors touch: the sprite whose tint blinks, the health
// label and bar, and the head portrait image. Absent parts are skipped.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class SpriteRenderer;
class Sprite;
class Image;
class Text;
}  // namespace engine

namespace game {

using SpriteRendererRef = engine::Ref<engine::SpriteRenderer>;
using SpriteAsset = std::shared_ptr<const engine::Sprite>;
using ImageRef = engine::Ref<engine::Image>;
using TextRef = engine::Ref<engine::Text>;

void tint(const SpriteRendererRef& sprite, engine::Color c);
void showImage(const ImageRef& image, const SpriteAsset& sprite);
void setFill(const ImageRef& image, float amount);
void setText(const TextRef& label, const std::string& text);
// The first sprite renderer on the object or below it (a skin's picture).
SpriteRendererRef findSprite(engine::Object& obj);

}  // namespace game
