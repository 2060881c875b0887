#pragma once
// Draws a sprite at its object: the sprite's pivot on the object's position,
// turned by its rotation and stretched by its scale, one image pixel per world
// unit. The colour tints the picture and its alpha sets the opacity; the
// ambient sky colour tints it too. A negative scale mirrors like a flip.
//
// Tiled: the picture repeats over a rectangle of `size` world units (before the
// object's scale), whole copies from its bottom-left corner and the last row and
// column cut, the sprite's pivot placed within the rectangle. Backgrounds that
// scroll use it, so one renderer covers the screen whatever its height.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/AnimationTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Sprite;

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer, public AnimationTarget {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size;  // the tiled rectangle, world units
    // Run time: while above 0 the sprite is drawn as its white silhouette (a
    // hit flash), untinted, which the software renderer draws as fast as the
    // plain sprite. The owner counts it down.
    float flash = 0;

    SpriteRenderer() { addKinds(kAnimationTargetKind); }
    void draw(const RenderPass& pass) override;
    bool drawOnlyMakesPixels() const override { return drawMode != SpriteDrawMode::Tiled || warnedTiles_; }

    void setAnimatedSprite(const std::shared_ptr<Sprite>& s) override { sprite = s; }
    bool setAnimatedProperty(const std::string& property, const float* values, int count) override;

    // A tiled rectangle is drawn with at most this many copies; beyond it nothing is drawn and a warning says so.
    static constexpr int kMaxTiles = 4096;

private:
    void drawTiled(const RenderPass& pass);
    bool warnedTiles_ = false;
};

}  // namespace engine
