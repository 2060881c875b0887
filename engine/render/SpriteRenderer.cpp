/*
 * Turns a sprite, its object's transform and a camera pass into textured rectangles. A plain
 * sprite becomes one drawTexture call; a tiled one goes to drawTiled, which fills a rectangle with
 * copies that turn about one shared point. Both paths scale world units to pixels, leave early
 * when the object cannot touch the picture, and mirror the pivot along with the image.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void SpriteRenderer::draw(const RenderPass& pass) {
    if (!sprite || !sprite->texture) return;
    if (drawMode == SpriteDrawMode::Tiled) {
        drawTiled(pass);
        return;
    }
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const float k = pass.pixelsPerUnit;
    // Sizes take the scale without its sign, which becomes a flip below: 16 pixels at scale -2 and
    // 3 pixels per unit give 96, mirrored.
    const float w = static_cast<float>(sprite->rect.w) * std::fabs(scale.x) * k;
    const float h = static_cast<float>(sprite->rect.h) * std::fabs(scale.y) * k;
    if (w <= 0 || h <= 0) return;
    const Vec2 at = pass.toPixels(t.position().xy());
    // w + h is never less than the diagonal, so with the pivot inside the rectangle no corner lies
    // farther away at any angle.
    if (!pass.touches(at, w + h)) return;

    Flip flip = Flip::None;
    // A flip and a negative scale cancel out: flipX with scale.x of -1 draws unmirrored.
    if (flipX != (scale.x < 0)) flip = flip ^ Flip::X;
    if (flipY != (scale.y < 0)) flip = flip ^ Flip::Y;
    // The pivot inside the drawn rectangle, mirrored with the picture.
    float px = sprite->pivot.x * w;
    // The pivot counts from the bottom but dst from the top: pivot.y 0.25 at h 40 gives 30, or 10
    // once flipped.
    float py = (1.0f - sprite->pivot.y) * h;
    if (hasFlip(flip, Flip::X)) px = w - px;
    if (hasFlip(flip, Flip::Y)) py = h - py;

    // Whole pixels of the picture: the same on every renderer, and art pixels never straddle two.
    const RectF dst{std::floor(at.x - px + 0.5f), std::floor(at.y - py + 0.5f), w, h};
    const Vec2 pivot{px, py};
    // The silhouette ignores color, its alpha and the ambient sky. Where the texture has none, the
    // sprite falls through to the tinted draw.
    if (flash > 0)
        if (const std::shared_ptr<Texture>& white = sprite->texture->silhouette()) {
            Graphics::drawTexture(*white, dst, &sprite->rect, Color::white(), -t.rotation(), &pivot, flip);
            return;
        }
    const Color c{color.r * pass.ambient.r, color.g * pass.ambient.g, color.b * pass.ambient.b, color.a};
    Graphics::drawTexture(*sprite->texture, dst, &sprite->rect, c, -t.rotation(), &pivot, flip);
}

void SpriteRenderer::drawTiled(const RenderPass& pass) {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const float kx = std::fabs(scale.x) * pass.pixelsPerUnit;
    const float ky = std::fabs(scale.y) * pass.pixelsPerUnit;
    const float w = size.x * kx, h = size.y * ky;                                      // the rectangle
    const float tw = static_cast<float>(sprite->rect.w) * kx, th = static_cast<float>(sprite->rect.h) * ky;  // a copy
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return;
    const Vec2 at = pass.toPixels(t.position().xy());
    if (!pass.touches(at, w + h)) return;
    // The small slack absorbs float error, so 3.00005 copies count as 3, while 100 over 32 still
    // gives 4 with the last one cut.
    const int columns = static_cast<int>(std::ceil(w / tw - 1e-4f));
    const int rows = static_cast<int>(std::ceil(h / th - 1e-4f));
    if (static_cast<long long>(columns) * rows > kMaxTiles) {
        if (!warnedTiles_)
            Log::warning(cat("SpriteRenderer on ", quoted(object().name), ": tiling ", sprite->name, " over ", size.x, "x",
                             size.y, " takes more than ", kMaxTiles, " copies; it is not drawn"));
        // Also makes drawOnlyMakesPixels() true, as no warning is left to give.
        warnedTiles_ = true;
        return;
    }

    Flip flip = Flip::None;
    if (flipX != (scale.x < 0)) flip = flip ^ Flip::X;
    if (flipY != (scale.y < 0)) flip = flip ^ Flip::Y;
    float px = sprite->pivot.x * w;
    float py = (1.0f - sprite->pivot.y) * h;
    if (hasFlip(flip, Flip::X)) px = w - px;
    if (hasFlip(flip, Flip::Y)) py = h - py;
    const float left = std::floor(at.x - px + 0.5f), top = std::floor(at.y - py + 0.5f);
    const float angle = -t.rotation();
    const Color c{color.r * pass.ambient.r, color.g * pass.ambient.g, color.b * pass.ambient.b, color.a};
    // Rows climb from the bottom: with h 100 and th 32, row 0 starts at top + 68 and row 3 is 4
    // high at top.
    for (int row = 0; row < rows; ++row) {
        const float ch = std::min(th, h - static_cast<float>(row) * th);  // the top row may be cut
        const float y = top + h - static_cast<float>(row) * th - ch;
        for (int column = 0; column < columns; ++column) {
            const float cw = std::min(tw, w - static_cast<float>(column) * tw);  // the right column may be cut
            const RectF dst{left + static_cast<float>(column) * tw, y, cw, ch};
            // Copies off the picture are skipped (a turned rectangle is drawn whole).
            if (angle == 0 && (dst.x >= static_cast<float>(pass.size.w) || dst.y >= static_cast<float>(pass.size.h) ||
                               dst.x + cw <= 0 || dst.y + ch <= 0))
                continue;
            RectI src = sprite->rect;  // a cut copy keeps its bottom-left part
            src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * cw / tw)));
            const int cutH = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * ch / th)));
            // rect.y counts from the top, so keeping the bottom 4 of 16 rows moves it down by 12.
            src.y += src.h - cutH;
            src.h = cutH;
            const Vec2 pivot{left + px - dst.x, top + py - dst.y};  // every copy turns about the object
            Graphics::drawTexture(*sprite->texture, dst, &src, c, angle, &pivot, flip);
        }
    }
}

// False means an unknown property or too few values, and color is then unchanged. A color of three
// values keeps the present alpha.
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
