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
bool breaksWords(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// The widest run of characters between blanks, in box pixels at `scale`.
int widestWord(const std::vector<RichChar>& chars, const Font& font, int scale) {
    int widest = 0, run = 0;
    for (const RichChar& c : chars) {
        if (breaksWords(c.code)) run = 0;
        else widest = std::max(widest, run += font.advance(c.code) * scale);
    }
    return widest;
}

// How a layout meets its box: taller than it, wider than it (with wrapping: a word is split).
struct Overflow {
    bool tall = false, wide = false;
};
Overflow overflowOf(const TextLayout& l, int widest, bool wrap, int boxW, int boxH) {
    return {l.height > boxH, wrap ? widest > boxW : l.width > boxW};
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
    ink_ = inkRects(image_.bitmap);
    key_ = std::move(k);
    valid_ = true;
    nominalVersion_ = ++version_;
    ++rasterCount_;
}

void Label::refreshWhole(float w, float h, float scale) {
    const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
    if (wholeValid_ && wholeKey_ == key_ && wholeScale_ == scale && wholeBox_[0] == pw && wholeBox_[1] == ph) return;
    const Font* f = fontAsset();
    TextStyle style{f, fontScale, alignment, wrap, lineSpacing};
    auto chars = richText ? parseRichText(text, color) : plainText(text, color);
    const int scaleOfFont = std::max(1, fontScale);
    const Overflow nominal =
        f ? overflowOf(layout_, widestWord(chars, *f, scaleOfFont), wrap, key_.boxW, key_.boxH) : Overflow{};
    const int nearest = std::max(1, static_cast<int>(std::lround(scale)));
    const int smallest = std::max(1, static_cast<int>(std::floor(scale)));
    TextLayout layout;
    int k = nearest;
    int boxW = 0, boxH = 0;
    for (;; --k) {
        boxW = pw / k;
        boxH = ph / k;
        layout = layoutText(chars, style, boxW, boxH);
        if (k <= smallest || !f) break;
        const Overflow o = overflowOf(layout, widestWord(chars, *f, scaleOfFont), wrap, boxW, boxH);
        // Taller only for the rounding up of the same lines is fine: a line or two
        // reaches a pixel or three past a tight box.
        const bool moreLines = layout.lineWidths.size() > layout_.lineWidths.size();
        // What runs out of its box at the canvas's own size anyway is not drawn larger than that.
        const bool larger = static_cast<float>(k) > scale;
        // One line keeps at least half of the room it leaves in its box at the canvas's own size.
        const bool oneLine = layout.lineWidths.size() == 1 && layout_.lineWidths.size() == 1;
        const float room = static_cast<float>(std::max(0, key_.boxW - layout_.width)) * scale;
        const bool crowded = oneLine && static_cast<float>(layout.width * k) > static_cast<float>(pw) - room / 2;
        if (!(o.tall && moreLines && (!nominal.tall || larger)) && !((o.wide || crowded) && (!nominal.wide || larger)))
            break;
    }
    rasterizeText(layout, fontScale, whole_.image);
    if (clip) cropToBox(whole_.image, boxW, boxH);
    whole_.ink = inkRects(whole_.image.bitmap);
    whole_.version = ++version_;
    wholeSize_ = k;
    wholeKey_ = key_;
    wholeScale_ = scale;
    wholeBox_[0] = pw;
    wholeBox_[1] = ph;
    wholeValid_ = true;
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

void Label::draw(DrawList& out, const DrawContext& drawn) {
    const int boxW = static_cast<int>(std::lround(drawn.target.w / (drawn.scale > 0 ? drawn.scale : 1)));
    const int boxH = static_cast<int>(std::lround(drawn.target.h / (drawn.scale > 0 ? drawn.scale : 1)));
    refresh(boxW, boxH);
    // Drawn elsewhere than the target: laid out where the rectangle lands, at the size it has there.
    DrawContext ctx = drawn;
    if (drawn.place) {
        ctx.target = drawn.place->move(drawn.target);
        ctx.scale = drawn.scale * drawn.place->scale.x;
    }
    const float s = ctx.scale > 0 ? ctx.scale : 1;
    const bool wholeScale = std::fabs(s - std::round(s)) < 1e-3f;
    const TextImage* image = &image_;
    const std::vector<InkRect>* ink = &ink_;
    std::uint64_t version = nominalVersion_;
    float px = s;
    // The box starts on a whole canvas unit so that font pixels land on whole pixels.
    float x0 = std::round(ctx.target.x / s) * s;
    float y0 = std::round(ctx.target.y / s) * s;
    if (!wholeScale) {
        refreshWhole(ctx.target.w, ctx.target.h, s);
        image = &whole_.image;
        ink = &whole_.ink;
        version = whole_.version;
        px = static_cast<float>(wholeSize_);
        x0 = std::round(ctx.target.x);
        y0 = std::round(ctx.target.y);
    }
    if (drawn.place) {
        // From the whole canvas unit where the box starts in the target.
        const float ds = drawn.scale > 0 ? drawn.scale : 1;
        x0 = drawn.place->placeX(std::round(drawn.target.x / ds) * ds);
        y0 = drawn.place->placeY(std::round(drawn.target.y / ds) * ds);
    }
    drawnPixel_ = static_cast<int>(std::lround(px));
    if (image->bitmap.width == 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Bitmap;
    c.dst = {x0 + static_cast<float>(image->offsetX) * px, y0 + static_cast<float>(image->offsetY) * px,
             static_cast<float>(image->bitmap.width) * px, static_cast<float>(image->bitmap.height) * px};
    c.src = {0, 0, static_cast<float>(image->bitmap.width), static_cast<float>(image->bitmap.height)};
    Color tint = stateTint;
    tint.a *= ctx.alpha;
    c.color = tint;
    if (textureVersion_ != version || !texture_) {
        texture_ = Texture::fromPixels(image->bitmap.width, image->bitmap.height, image->bitmap.pixels, "label");
        textureVersion_ = version;
    }
    c.texture = texture_.get();
    c.bitmap = &image->bitmap;
    c.ink = ink;
    c.bitmapId = id_;
    c.bitmapVersion = version;
    c.source = this;
    c.placed = drawn.place != nullptr;
    if (shadow.a > 0) {
        DrawCommand under = c;
        under.dst.x += px;
        under.dst.y += px;
        under.color = shadow;
        under.color.a *= tint.a;
        out.commands.push_back(under);
    }
    out.commands.push_back(c);
}

}  // namespace engine::ui
