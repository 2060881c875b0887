#pragma once
// Draws a sprite at its object: the sprite's pivot on the object's position,
// turned by its rotation and stretched by its scale, one image pixel per world
// unit. The colour tints the picture and its alpha sets the opacity; the
// ambient sky colour tints it too. A negative scale mirrors like a flip.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/AnimationTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Sprite;

class SpriteRenderer : public Renderer, public AnimationTarget {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    void draw(const RenderPass& pass) override;

    void setAnimatedSprite(const std::shared_ptr<Sprite>& s) override { sprite = s; }
    bool setAnimatedProperty(const std::string& property, const float* values, int count) override;
};

}  // namespace engine
