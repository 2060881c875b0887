/*
 * Loads bitmap fonts through SDL_ttf and serves their glyphs as masks of ones and zeros. A JSON
 * description names candidate files; the first that opens becomes the font, and hand-drawn patches
 * go straight into its glyph cache. Lookups try that cache first, so a patch wins over the font's
 * own letter, and other glyphs are baked when first asked for. Errors are reported through a
 * string beside a null or false result.
 */
#include "engine/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
bool ensureTtf(std::string& error) {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        error = std::string("the font library cannot start: ") + TTF_GetError();
        return false;
    }
    return true;
}
}  // namespace

Font::~Font() {
    // Once the library has been shut down the handle must not be closed any more, so it is left
    // alone.
    if (ttf_ && TTF_WasInit() > 0) TTF_CloseFont(ttf_);
}

std::shared_ptr<Font> Font::open(const std::string& file, std::string& error, int lineSpacing) {
    if (!ensureTtf(error)) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), 0);  // a bitmap font: its first (only) size
    if (!f) {
        error = file + ": " + TTF_GetError();
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    font->ttf_ = f;
    font->file_ = file;
    font->height_ = TTF_FontHeight(f);
    font->ascent_ = TTF_FontAscent(f);
    font->lineSpacing_ = lineSpacing;
    return font;
}

// A font file that does not open is passed over and its reason collected, while a malformed
// description ends the load at once.
std::shared_ptr<Font> Font::fromDescription(const std::string& jsonFile, std::string& error) {
    const FileRead read = readWholeFile(jsonFile);
    if (!read) {
        error = read.status == FileReadStatus::Missing ? jsonFile + ": cannot be opened" : read.error(jsonFile);
        return nullptr;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(read.bytes);
    } catch (const nlohmann::json::exception& e) {
        error = jsonFile + ": " + e.what();
        return nullptr;
    }
    if (!j.is_object() || !j.contains("files") || !j["files"].is_array() || j["files"].empty()) {
        error = jsonFile + ": \"files\" must be a list of font files";
        return nullptr;
    }
    int spacing = 0;
    if (j.contains("lineSpacing")) {
        if (!j["lineSpacing"].is_number_integer()) {
            error = jsonFile + ": \"lineSpacing\" must be a whole number";
            return nullptr;
        }
        spacing = j["lineSpacing"].get<int>();
    }
    std::string tried;
    for (auto& f : j["files"]) {
        if (!f.is_string()) {
            error = jsonFile + ": \"files\" must hold texts";
            return nullptr;
        }
        std::string why;
        auto font = open(f.get<std::string>(), why, spacing);
        if (!font) {
            tried += (tried.empty() ? "" : "; ") + why;
            continue;
        }
        // Patches are applied to the file that opened, and their row count must equal its height.
        // A bad patch fails the whole description; later files are not tried.
        if (j.contains("patches")) {
            if (!j["patches"].is_object()) {
                error = jsonFile + ": \"patches\" must map letters to lists of pixel rows";
                return nullptr;
            }
            for (auto& [letter, rows] : j["patches"].items()) {
                const std::u32string cps = decodeUtf8(letter);
                std::vector<std::string> lines;
                if (rows.is_array())
                    for (auto& r : rows)
                        if (r.is_string()) lines.push_back(r.get<std::string>());
                std::string bad;
                // Rows that are not texts were left out of lines, so differing counts reveal them.
                // patch comes last because it needs exactly one code point, and it alone fills
                // bad.
                if (cps.size() != 1 || !rows.is_array() || lines.size() != rows.size() ||
                    !font->patch(cps[0], lines, bad)) {
                    error = jsonFile + ": patch \"" + letter + "\": " +
                            (bad.empty() ? "must be one letter with a list of text rows" : bad);
                    return nullptr;
                }
            }
        }
        return font;
    }
    error = jsonFile + ": no font file could be opened (" + tried +
            "); the fonts come from Debian's xfonts-base package (scripts/setup)";
    return nullptr;
}

bool Font::provides(char32_t code) const {
    return code <= 0xFFFF ? TTF_GlyphIsProvided(ttf_, static_cast<Uint16>(code)) != 0
                          : TTF_GlyphIsProvided32(ttf_, static_cast<Uint32>(code)) != 0;
}

// Metrics and picture are fetched separately: a glyph that cannot be rendered keeps its advance
// with an empty mask, and one without an advance steps by its width.
Glyph Font::bake(char32_t code) const {
    Glyph g;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(ttf_, static_cast<Uint32>(code), &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = advance;
    const SDL_Color white{255, 255, 255, 255};
    if (SDL_Surface* s = TTF_RenderGlyph32_Solid(ttf_, static_cast<Uint32>(code), white)) {
        g.width = s->w;
        g.height = s->h;
        g.mask.assign(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h), 0);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Solid rendering gives one byte per pixel, 0 for background. Rows are pitch bytes
            // apart, which can be more than the width, so each row start is computed from pitch.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) g.mask[static_cast<std::size_t>(y) * s->w + x] = row[x] ? 1 : 0;
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    if (g.advance == 0) g.advance = g.width;
    return g;
}

const Glyph& Font::glyph(char32_t code) const {
    // References into an unordered_map survive later insertions, so a returned glyph stays valid
    // while others are baked. Replacing its letter with patch changes it in place.
    if (auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
    if (code == U'\t') {
        Glyph tab;
        // A tab is a fixed step of four spaces without ink, not a tab stop: a 6 pixel space gives
        // 24.
        tab.advance = 4 * glyph(U' ').advance;
        return glyphs_.emplace(code, std::move(tab)).first->second;
    }
    if (code < 0x20 || !provides(code)) {
        const Glyph& q = glyph(U'?');
        // Stored under the code asked for, so the next lookup ends at the cache.
        return glyphs_.emplace(code, q).first->second;
    }
    return glyphs_.emplace(code, bake(code)).first->second;
}

// Checks the rows before touching the cache, so a failed patch leaves the old glyph in place.
// Width is counted in bytes and doubles as the advance: ".#.#." gives 0 1 0 1 0 and a step of 5.
bool Font::patch(char32_t code, const std::vector<std::string>& rows, std::string& error) {
    if (static_cast<int>(rows.size()) != height_) {
        error = "needs " + std::to_string(height_) + " rows, one per pixel row of the font";
        return false;
    }
    Glyph g;
    g.width = static_cast<int>(rows[0].size());
    g.height = height_;
    for (const auto& r : rows)
        if (static_cast<int>(r.size()) != g.width) {
            error = "all rows must be equally long";
            return false;
        }
    g.advance = g.width;
    for (const auto& r : rows)
        for (char c : r) g.mask.push_back(c == '#' ? 1 : 0);
    glyphs_[code] = std::move(g);
    return true;
}

// A plain sum of advances without kerning. A line break would be measured as the '?' glyph, so
// text must be split into lines first.
int Font::measure(const std::u32string& text) const {
    int w = 0;
    for (char32_t c : text) w += advance(c);
    return w;
}

void registerFontLoader() {
    Assets::registerLoader("font", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        // The name "small" reads fonts/small.json. The shared pointer to void still destroys a
        // Font properly, as it keeps the original deleter.
        return Font::fromDescription(Assets::path("fonts/" + name + ".json"), error);
    });
}

}  // namespace engine::ui
