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
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace game {

using SpriteRendererRef = engine::Ref<engine::SpriteRenderer>;
using SpriteAsset = std::shared_ptr<engine::Sprite>;
using ImageRef = engine::Ref<engine::ui::Image>;
using TextRef = engine::Ref<engine::ui::Label>;

void tint(const SpriteRendererRef& sprite, engine::Color c);
void showImage(const ImageRef& image, const SpriteAsset& sprite);
void setFill(const ImageRef& image, float amount);
void setText(const TextRef& label, const std::string& text);
// The first sprite renderer on the object or below it (a skin's picture).
SpriteRendererRef findSprite(engine::Object& obj);

}  // namespace game
