#pragma once
// A pixel font: glyphs are 1-bit masks in whole font pixels, baked from a
// bitmap font file on first use and kept for the run.
//
// The fonts are the misc-fixed bitmap fonts of Debian's xfonts-base package
// (public domain, Latin, Cyrillic and Spanish letters among many others),
// found at run time under /usr/share/fonts/X11/misc. Drawn at whole-pixel
// scales they stay crisp pixel art: 5x8 for small print, 6x10 for labels,
// 6x12 for headings.
//
// Asset kind "font", name NAME: assets/fonts/NAME.json
//   {
//     "files": ["/usr/share/fonts/X11/misc/6x10.pcf.gz"],   first that opens is used
//     "lineSpacing": 1,                                     extra pixels between lines (default 0)
//     "patches": {"Ё": [".#.#.", ".....", "####.", ...]}    letters drawn by us, one text row
//   }                                                       per pixel row ('#' ink), font height rows
//
// Patches mend letters a font draws badly: the 5x8 font gives Ё the plain E's
// shape, and the misc-fixed dots are little crosses, so our fonts draw their own.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using TTF_Font = struct _TTF_Font;

namespace engine::ui {

struct Glyph {
    int advance = 0;             // pen step in font pixels
    int width = 0, height = 0;   // of the mask; the mask's top is the line's top
    std::vector<std::uint8_t> mask;  // width * height, 1 where the glyph has ink
    bool ink(int x, int y) const { return mask[static_cast<std::size_t>(y) * width + x] != 0; }
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens a font file; null with `error` set when it cannot be read.
    static std::shared_ptr<Font> open(const std::string& file, std::string& error, int lineSpacing = 0);
    // Reads a font description (the asset file format above).
    static std::shared_ptr<Font> fromDescription(const std::string& jsonFile, std::string& error);

    // Height of one line in font pixels (the font's height plus the spacing).
    int lineHeight() const { return height_ + lineSpacing_; }
    int height() const { return height_; }
    int ascent() const { return ascent_; }
    const std::string& file() const { return file_; }

    // The glyph of a code point; a letter the font lacks is drawn as its '?'.
    const Glyph& glyph(char32_t code) const;
    bool provides(char32_t code) const;
    int advance(char32_t code) const { return glyph(code).advance; }
    // Width of a line of code points in font pixels.
    int measure(const std::u32string& text) const;
    // Replaces a letter by one drawn in text rows ('#' ink, anything else blank); false when the rows are bad.
    bool patch(char32_t code, const std::vector<std::string>& rows, std::string& error);

private:
    Font() = default;
    Glyph bake(char32_t code) const;

    TTF_Font* ttf_ = nullptr;
    std::string file_;
    int height_ = 0, ascent_ = 0, lineSpacing_ = 0;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

// Registers the "font" asset loader.
void registerFontLoader();

}  // namespace engine::ui
