/*
 * Keeps a label's text as a ready-made bitmap and draws it as one command, or two with a shadow.
 * Both draw and preferredSize go through refresh, which compares a key of all inputs and, on a
 * difference, lays out, rasterizes, crops and measures the ink again. Each such pass raises
 * version_, by which draw knows that its texture is out of date. The commands point into the
 * label's own members, so they must be used before the label is refreshed again or destroyed.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

// The first id is 1, and each label takes one when it is constructed.
std::uint64_t newBitmapId() {
    static std::uint64_t next = 0;
    return ++next;
}

namespace {
// Keeps the part of a text image inside the box (0, 0, w, h).
void cropToBox(TextImage& img, int w, int h) {
    // An image 60 wide at offset -5 in a box 50 wide keeps columns 5 to 54 and gets offset 0.
    const int x0 = std::max(0, img.offsetX), y0 = std::max(0, img.offsetY);
    const int x1 = std::min(w, img.offsetX + img.bitmap.width), y1 = std::min(h, img.offsetY + img.bitmap.height);
    if (x0 == img.offsetX && y0 == img.offsetY && x1 == img.offsetX + img.bitmap.width &&
        y1 == img.offsetY + img.bitmap.height)
        return;
    Bitmap out;
    out.resize(x1 - x0, y1 - y0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = img.bitmap.at(x + x0 - img.offsetX, y + y0 - img.offsetY);
    img.bitmap = std::move(out);
    img.offsetX = x0;
    img.offsetY = y0;
}
}  // namespace

const Font* Label::fontAsset() {
    // Success and failure are both remembered for the name they belong to, so a missing font is
    // not looked up again until `font` changes.
    if (font_ && fontLoaded_ == font) return font_.get();
    if (fontFailed_ && fontLoaded_ == font) return nullptr;
    if (!Assets::hasKind("font")) registerFontLoader();
    fontLoaded_ = font;
    font_ = Assets::get<Font>("font", font);
    fontFailed_ = !font_;
    return font_.get();
}

void Label::setFont(std::shared_ptr<Font> f) {
    font_ = std::move(f);
    // Recording the present name makes fontAsset accept this font as the named one; assigning
    // another name to `font` later drops it.
    fontLoaded_ = font;
    fontFailed_ = !font_;
    // The key holds only the font's name, so it cannot notice that the font behind the name was
    // exchanged.
    valid_ = false;
}

Label::Key Label::keyFor(int boxW, int boxH) const {
    // The order must match the fields of Key. Shadow and state tint are left out because draw
    // applies them without new pixels.
    return {text, font, fontScale, lineSpacing, boxW, boxH, alignment, wrap, richText, clip, color};
}

void Label::refresh(int boxW, int boxH) {
    Key k = keyFor(boxW, boxH);
    if (valid_ && k == key_) return;
    const Font* f = fontAsset();
    TextStyle style{f, fontScale, alignment, wrap, lineSpacing};
    auto chars = richText ? parseRichText(text, color) : plainText(text, color);
    layout_ = layoutText(chars, style, boxW, boxH);
    rasterizeText(layout_, fontScale, image_);
    if (clip) cropToBox(image_, boxW, boxH);
    // Must follow the crop, so that the ink describes the pixels that are really kept.
    ink_ = inkRects(image_.bitmap);
    key_ = std::move(k);
    valid_ = true;
    ++version_;
    ++rasterCount_;
}

// Shares the cache with draw: measuring at a box other than the drawn one makes the pixels again.
// Without a rectangle the box is 0 by 0.
Vec2 Label::preferredSize() {
    int w = 0, h = 0;
    if (UiRect* r = rect()) {
        const Vec2 s = r->size();
        w = static_cast<int>(std::lround(s.x));
        h = static_cast<int>(std::lround(s.y));
    }
    refresh(w, h);
    return {static_cast<float>(layout_.width), static_cast<float>(layout_.height)};
}

void Label::draw(DrawList& out, const DrawContext& ctx) {
    const float s = ctx.scale > 0 ? ctx.scale : 1;
    // Layout works in canvas units: a target 301 wide at scale 3 gives a box of 100.
    const int boxW = static_cast<int>(std::lround(ctx.target.w / s));
    const int boxH = static_cast<int>(std::lround(ctx.target.h / s));
    refresh(boxW, boxH);
    if (image_.bitmap.width == 0) return;
    // The box starts on a whole canvas unit so that font pixels land on whole pixels.
    const float x0 = std::round(ctx.target.x / s) * s;
    const float y0 = std::round(ctx.target.y / s) * s;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Bitmap;
    c.dst = {x0 + static_cast<float>(image_.offsetX) * s, y0 + static_cast<float>(image_.offsetY) * s,
             static_cast<float>(image_.bitmap.width) * s, static_cast<float>(image_.bitmap.height) * s};
    c.src = {0, 0, static_cast<float>(image_.bitmap.width), static_cast<float>(image_.bitmap.height)};
    // The label's own colour is already in the pixels, so only the state tint and the panel's
    // alpha are applied here.
    Color tint = stateTint;
    tint.a *= ctx.alpha;
    c.color = tint;
    if (textureVersion_ != version_ || !texture_) {
        texture_ = Texture::fromPixels(image_.bitmap.width, image_.bitmap.height, image_.bitmap.pixels, "label");
        textureVersion_ = version_;
    }
    c.texture = texture_.get();
    c.bitmap = &image_.bitmap;
    c.ink = &ink_;
    c.bitmapId = id_;
    c.bitmapVersion = version_;
    c.source = this;
    if (shadow.a > 0) {
        DrawCommand under = c;
        under.dst.x += s;
        under.dst.y += s;
        under.color = shadow;
        // The shadow fades together with the text above it.
        under.color.a *= tint.a;
        out.commands.push_back(under);
    }
    out.commands.push_back(c);
}

}  // namespace engine::ui
