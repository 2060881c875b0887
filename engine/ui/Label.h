#pragma once
// A text label: UTF-8 text with the colour tags of RichText, in a pixel font,
// laid out in its rectangle. The pixels are made again only when something that
// shapes them changes (text, font, colour, size, alignment...); fading its
// panel or moving it does not.
//
// Every font pixel is the same whole number of target pixels. Where a canvas
// unit is not a whole number of pixels (a 480-column interface on a 1280-pixel
// screen: 2.67), the text is laid out again in its rectangle at the nearest
// whole size (3), or the next smaller one where that would run out of the
// rectangle's width, split a word, need more lines than the rectangle holds,
// or leave a line less than half the room beside it that the canvas's own
// size leaves, where the canvas's own size does not.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRaster.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class Label : public Graphic {
public:
    // Text takes no pointer hits unless asked: a caption never hides the widget it sits on.
    Label() { raycastTarget = false; }

    std::string text;
    std::string font = "default";  // asset of kind "font"
    int fontScale = 1;             // whole font pixels per canvas unit
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    int lineSpacing = 0;
    // Cuts off whatever text reaches outside the rectangle (text fields, fixed boxes).
    bool clip = false;
    // A copy of the text one canvas unit down and right in this colour, drawn first, so that a
    // caption over the play area reads on snow and on night alike. Alpha 0: no shadow.
    Color shadow{0, 0, 0, 0};

    void setText(const std::string& t) { text = t; }
    const std::string& getText() const { return text; }

    void draw(DrawList& out, const DrawContext& ctx) override;

    // The size the text needs at the label's present width (canvas units).
    Vec2 preferredSize();
    // The layout of the last draw or measurement.
    const TextLayout& layout() const { return layout_; }
    // How many times the pixels were made (for tests and diagnostics).
    unsigned rasterCount() const { return rasterCount_; }
    // Target pixels per canvas-unit pixel of the text as last drawn (a whole number).
    int drawnPixelSize() const { return drawnPixel_; }
    const Font* fontAsset();
    // Uses a font made in code instead of the named asset.
    void setFont(std::shared_ptr<Font> f);

private:
    struct Key {
        std::string text, font;
        int fontScale = 0, lineSpacing = 0, boxW = -1, boxH = -1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false, rich = false, clip = false;
        Color color;
        bool operator==(const Key&) const = default;
    };
    Key keyFor(int boxW, int boxH) const;
    void refresh(int boxW, int boxH);
    // The pixels for a rectangle of w x h target pixels at `scale` pixels per canvas unit (not whole).
    void refreshWhole(float w, float h, float scale);
    // The text's pixels as drawn: the canvas-unit ones, or the whole-size ones.
    struct Drawn {
        TextImage image;
        std::vector<InkRect> ink;
        std::uint64_t version = 0;
    };

    std::shared_ptr<Texture> texture_;  // the renderer's copy of image_
    std::uint64_t textureVersion_ = 0;
    std::shared_ptr<Font> font_;
    std::string fontLoaded_;
    bool fontFailed_ = false;
    Key key_;
    bool valid_ = false;
    TextLayout layout_;
    TextImage image_;
    std::vector<InkRect> ink_;
    // At a scale that is not whole: laid out again in target pixels.
    Drawn whole_;
    Key wholeKey_;
    int wholeSize_ = 0;
    float wholeScale_ = 0;
    int wholeBox_[2] = {0, 0};
    bool wholeValid_ = false;
    int drawnPixel_ = 1;
    std::uint64_t id_ = newBitmapId();
    std::uint64_t version_ = 0;         // counts every making of pixels
    std::uint64_t nominalVersion_ = 0;  // of image_
    unsigned rasterCount_ = 0;
};

}  // namespace engine::ui
