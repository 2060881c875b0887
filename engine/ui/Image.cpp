/*
 * Turns images into draw commands, each a target rectangle, a source rectangle in texture pixels
 * and a colour. Image::draw prepares one command from the sprite, then either hands it to
 * drawSliced as the template for up to nine pieces or fits, cuts and pushes it itself. Both ways
 * cut through applyFill, which takes the same share off target and source, so a partly filled bar
 * is cropped and not squeezed. RawImage::draw shows part of a texture without border or fill.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine::ui {

// Changes both rectangles in place. With amount 0.25 and origin 1, a target at x 10 and 200 wide
// loses 150 and becomes x 160, width 50, while a source 64 wide loses 48 and keeps its last 16.
void applyFill(RectF& dst, RectF& src, float amount, Image::FillMethod method, int origin) {
    const float f = std::clamp(amount, 0.0f, 1.0f);
    if (method == Image::FillMethod::Horizontal) {
        const float cut = dst.w * (1 - f), cutSrc = src.w * (1 - f);
        if (origin == 1) {
            dst.x += cut;
            src.x += cutSrc;
        }
        dst.w -= cut;
        src.w -= cutSrc;
    } else {
        // Target and source run downwards: filling from the bottom keeps the lower part.
        const float cut = dst.h * (1 - f), cutSrc = src.h * (1 - f);
        if (origin == 0) {
            dst.y += cut;
            src.y += cutSrc;
        }
        dst.h -= cut;
        src.h -= cutSrc;
    }
}

void Image::draw(DrawList& out, const DrawContext& ctx) {
    DrawCommand c;
    c.dst = ctx.target;
    c.color = finalColor(ctx);
    c.source = this;
    if (sprite && sprite->texture) {
        c.kind = DrawCommand::Kind::Texture;
        c.texture = sprite->texture.get();
        // A render target can be drawn anew, so it is not passed on as a still picture and travels
        // by the raw pointer alone.
        if (!sprite->texture->isRenderTarget()) c.stillPicture = sprite->texture;
        c.src = {static_cast<float>(sprite->rect.x), static_cast<float>(sprite->rect.y),
                 static_cast<float>(sprite->rect.w), static_cast<float>(sprite->rect.h)};
        // drawSliced makes its own fill cut and emptiness tests, so it gets the uncut rectangle;
        // cutting before this point would apply the fill twice.
        if (type == Type::Sliced) {
            drawSliced(out, ctx, c);
            return;
        }
        if (preserveAspect && sprite->rect.w > 0 && sprite->rect.h > 0 && c.dst.w > 0 && c.dst.h > 0) {
            // The smaller ratio lets the whole sprite fit. A 32 by 32 sprite in a 100 by 50 target
            // gives k = 1.5625, so it is drawn 50 by 50 and moved 25 to the right.
            const float k = std::min(c.dst.w / c.src.w, c.dst.h / c.src.h);
            const float w = c.src.w * k, h = c.src.h * k;
            c.dst = {c.dst.x + (c.dst.w - w) / 2, c.dst.y + (c.dst.h - h) / 2, w, h};
        }
    } else {
        c.kind = DrawCommand::Kind::Fill;
        c.src = {0, 0, 1, 1};
    }
    if (fillAmount < 1) applyFill(c.dst, c.src, fillAmount, fillMethod, fillOrigin);
    if (c.dst.w <= 0 || c.dst.h <= 0 || c.color.a <= 0) return;
    out.commands.push_back(c);
}

void Image::drawSliced(DrawList& out, const DrawContext& ctx, const DrawCommand& whole) {
    const RectF& dst = whole.dst;
    if (dst.w <= 0 || dst.h <= 0 || whole.color.a <= 0) return;
    const SpriteBorder& b = sprite->border;
    const RectI& r = sprite->rect;
    // The border in target pixels; a rectangle narrower (lower) than its two borders
    // shrinks them alike, so the corners meet and nothing overlaps.
    float left = static_cast<float>(b.left) * ctx.scale, right = static_cast<float>(b.right) * ctx.scale;
    float top = static_cast<float>(b.top) * ctx.scale, bottom = static_cast<float>(b.bottom) * ctx.scale;
    // Two borders of 16 in a target 20 wide give k = 0.625, so both become 10. The sum exceeds a
    // positive width here, so it cannot be zero.
    if (left + right > dst.w) {
        const float k = dst.w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > dst.h) {
        const float k = dst.h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Cuts on whole target pixels: each piece is drawn on its own, and pieces
    // rounded apart would leave seams or overlap.
    const float xs[4] = {std::round(dst.x), std::round(dst.x + left), std::round(dst.right() - right),
                         std::round(dst.right())};
    const float ys[4] = {std::round(dst.y), std::round(dst.y + top), std::round(dst.bottom() - bottom),
                         std::round(dst.bottom())};
    // The source cuts stay in sprite pixels, neither scaled nor shrunk, so a squeezed corner still
    // shows its whole border.
    const float sxs[4] = {static_cast<float>(r.x), static_cast<float>(r.x + b.left), static_cast<float>(r.x + r.w - b.right),
                          static_cast<float>(r.x + r.w)};
    const float sys[4] = {static_cast<float>(r.y), static_cast<float>(r.y + b.top), static_cast<float>(r.y + r.h - b.bottom),
                          static_cast<float>(r.y + r.h)};
    // The fill amount shows part of the framed rectangle, as it shows part of a simple one.
    RectF shown{xs[0], ys[0], xs[3] - xs[0], ys[3] - ys[0]};
    if (fillAmount < 1) {
        // Only the target cut matters here, as each piece works out its own source part below.
        RectF unused{0, 0, 1, 1};
        applyFill(shown, unused, fillAmount, fillMethod, fillOrigin);
        // Rounds the two edges and not the width, so that the cut falls on a whole pixel like the
        // edges of the pieces.
        shown = {std::round(shown.x), std::round(shown.y), std::round(shown.right()) - std::round(shown.x),
                 std::round(shown.bottom()) - std::round(shown.y)};
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            RectF d{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            RectF s{sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row]};
            // A zero border gives an empty row or column. Skipping it also keeps the divisions
            // below away from zero.
            if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) continue;
            const float x0 = std::max(d.x, shown.x), x1 = std::min(d.right(), shown.right());
            const float y0 = std::max(d.y, shown.y), y1 = std::min(d.bottom(), shown.bottom());
            if (x1 <= x0 || y1 <= y0) continue;
            const float kx = s.w / d.w, ky = s.h / d.h;
            // Takes the matching share of the source: a piece 40 wide fed from 10 source pixels
            // has kx = 0.25, so its first 20 target pixels read 5.
            s = {s.x + (x0 - d.x) * kx, s.y + (y0 - d.y) * ky, (x1 - x0) * kx, (y1 - y0) * ky};
            DrawCommand piece = whole;
            piece.dst = {x0, y0, x1 - x0, y1 - y0};
            piece.src = s;
            out.commands.push_back(std::move(piece));
        }
    }
}

void RawImage::draw(DrawList& out, const DrawContext& ctx) {
    DrawCommand c;
    c.dst = ctx.target;
    c.color = finalColor(ctx);
    c.source = this;
    if (texture) {
        c.kind = DrawCommand::Kind::Texture;
        c.texture = texture.get();
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // Shares become texture pixels: {0.5, 0, 0.5, 1} of a 640 by 480 texture is {320, 0, 320,
        // 480}.
        c.src = {uvRect.x * w, uvRect.y * h, uvRect.w * w, uvRect.h * h};
    } else {
        c.kind = DrawCommand::Kind::Fill;
    }
    if (c.color.a <= 0) return;
    out.commands.push_back(c);
}

}  // namespace engine::ui
