#pragma once
// An image: a sprite (or a plain rectangle of its colour when it has none),
// tinted by its colour, cut by its fill amount (health and experience bars).
// Drawn Simple (the sprite stretched over the rectangle) or Sliced (9-slice:
// the corners of the sprite's border keep their size in canvas units, the
// edges stretch along their side and the middle both ways), so one small
// panel sprite frames rectangles of any size.
// A sprite is a still picture: the painter keeps scaled copies of it, so
// pixels that change (video frames, pictures drawn in code) belong in a RawImage.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {
struct Sprite;
class Texture;
}

namespace engine::ui {

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical };
    enum class Type { Simple, Sliced };
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    // 0..1 of the image shown, from `fillOrigin`: 0 the left (bottom) edge, 1 the right (top) edge.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Keeps the sprite's proportions inside the rectangle (centred); Simple only.
    bool preserveAspect = false;

    void setSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

    void draw(DrawList& out, const DrawContext& ctx) override;

private:
    void drawSliced(DrawList& out, const DrawContext& ctx, const DrawCommand& whole);
};

// Any texture, such as the frames of a video, over its rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    RectF uvRect{0, 0, 1, 1};  // the part of the texture shown, 0..1 from its top-left

    void setTexture(std::shared_ptr<Texture> t) { texture = std::move(t); }
    void draw(DrawList& out, const DrawContext& ctx) override;
};

// The part of a rectangle (and of its source) that a fill amount leaves.
void applyFill(RectF& dst, RectF& src, float amount, Image::FillMethod method, int origin);

}  // namespace engine::ui
