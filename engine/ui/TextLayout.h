#pragma once
// Places the characters of a label in its box: line breaks, wrapping at blanks
// (a word wider than the box is split), alignment of each line and of the block.
// Everything is in whole pixels of the label's box, origin top-left, y down.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
    const Font* font = nullptr;
    int scale = 1;           // font pixels per box pixel (whole numbers keep the pixel art)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;        // wrap at the box width; false lets lines run past it
    int lineSpacing = 0;     // extra box pixels between lines
};

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    char32_t code = 0;
    int x = 0, y = 0;        // top-left of the glyph cell
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // blanks are left out
    std::vector<int> lineWidths;      // each line without its trailing blanks
    int width = 0;                    // the widest line
    int height = 0;                   // all lines
    int lineHeight = 0;
};

// Lays out characters in a box of boxWidth x boxHeight pixels.
TextLayout layoutText(const std::vector<RichChar>& chars, const TextStyle& style, int boxWidth, int boxHeight);

}  // namespace engine::ui
