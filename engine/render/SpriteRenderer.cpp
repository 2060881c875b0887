#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void SpriteRenderer::draw(const RenderPass& pass) {
    if (!sprite || !sprite->texture) return;
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const float k = pass.pixelsPerUnit;
    const float w = static_cast<float>(sprite->rect.w) * std::fabs(scale.x) * k;
    const float h = static_cast<float>(sprite->rect.h) * std::fabs(scale.y) * k;
    if (w <= 0 || h <= 0) return;
    const Vec2 at = pass.toPixels(t.position().xy());
    if (!pass.touches(at, w + h)) return;

    Flip flip = Flip::None;
    if (flipX != (scale.x < 0)) flip = flip ^ Flip::X;
    if (flipY != (scale.y < 0)) flip = flip ^ Flip::Y;
    // The pivot inside the drawn rectangle, mirrored with the picture.
    float px = sprite->pivot.x * w;
    float py = (1.0f - sprite->pivot.y) * h;
    if (hasFlip(flip, Flip::X)) px = w - px;
    if (hasFlip(flip, Flip::Y)) py = h - py;

    const Color c{color.r * pass.ambient.r, color.g * pass.ambient.g, color.b * pass.ambient.b, color.a};
    // Whole pixels of the picture: the same on every renderer, and art pixels never straddle two.
    const RectF dst{std::floor(at.x - px + 0.5f), std::floor(at.y - py + 0.5f), w, h};
    const Vec2 pivot{px, py};
    Graphics::drawTexture(*sprite->texture, dst, &sprite->rect, c, -t.rotation(), &pivot, flip);
}

bool SpriteRenderer::setAnimatedProperty(const std::string& property, const float* v, int count) {
    if (property == "color" && count >= 3) {
        color = {v[0], v[1], v[2], count >= 4 ? v[3] : color.a};
        return true;
    }
    if (property == "alpha" && count >= 1) {
        color.a = v[0];
        return true;
    }
    return false;
}

}  // namespace engine
