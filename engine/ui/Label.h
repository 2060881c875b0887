#pragma once
// A text label: UTF-8 text with the colour tags of RichText, in a pixel font,
// laid out in its rectangle. The pixels are made again only when something that
// shapes them changes (text, font, colour, size, alignment...); fading its
// panel or moving it does not.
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
    std::uint64_t id_ = newBitmapId();
    std::uint64_t version_ = 0;
    unsigned rasterCount_ = 0;
};

}  // namespace engine::ui
