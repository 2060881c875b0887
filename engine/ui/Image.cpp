#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine::ui {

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
        if (!sprite->texture->isRenderTarget()) c.stillPicture = sprite->texture;
        c.src = {static_cast<float>(sprite->rect.x), static_cast<float>(sprite->rect.y),
                 static_cast<float>(sprite->rect.w), static_cast<float>(sprite->rect.h)};
        if (preserveAspect && sprite->rect.w > 0 && sprite->rect.h > 0 && c.dst.w > 0 && c.dst.h > 0) {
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

void RawImage::draw(DrawList& out, const DrawContext& ctx) {
    DrawCommand c;
    c.dst = ctx.target;
    c.color = finalColor(ctx);
    c.source = this;
    if (texture) {
        c.kind = DrawCommand::Kind::Texture;
        c.texture = texture.get();
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        c.src = {uvRect.x * w, uvRect.y * h, uvRect.w * w, uvRect.h * h};
    } else {
        c.kind = DrawCommand::Kind::Fill;
    }
    if (c.color.a <= 0) return;
    out.commands.push_back(c);
}

}  // namespace engine::ui
