/*
 * Turns label text into characters that each carry a colour. parseRichText scans the bytes for
 * tags, keeps the open colours on a stack and sends the text between tags through appendPlain,
 * which decodes the UTF-8. Tag values are read by parseColor, which can also be called alone.
 * stripColorTags reuses the same parser, so what it leaves is exactly what a label would show.
 */
#include "engine/ui/RichText.h"

#include <cctype>

#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

struct Named {
    const char* name;
    unsigned rgb;
};
constexpr Named kNamed[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},   {"blue", 0x0000FF},   {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}, {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},  {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
};

// Returns -1 for anything that is not a hex digit, which parseColor takes as a failed colour.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class TagKind { None, Open, Close };

// The tag that starts at text[at] == '<', its colour and its end (one past '>').
TagKind readTag(const std::string& text, std::size_t at, Color& color, std::size_t& end) {
    // Takes the nearest '>', so in "a < b <color=red>" the first '<' gets the body " b <color=red"
    // and is no tag. The caller then moves on by one byte and still finds the real tag.
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string::npos) return TagKind::None;
    std::string_view body(text.data() + at + 1, close - at - 1);
    end = close + 1;
    if (equalsIgnoreCase(body, "/color")) return TagKind::Close;
    constexpr std::string_view kOpen = "color=";
    // A body of just "color=" has no value and is refused here.
    if (body.size() <= kOpen.size() || !equalsIgnoreCase(body.substr(0, kOpen.size()), kOpen)) return TagKind::None;
    std::string_view value = body.substr(kOpen.size());
    // Both ends must carry the same quote; the length test keeps a lone quote from counting as its
    // own partner.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (auto c = parseColor(value)) {
        color = *c;
        return TagKind::Open;
    }
    return TagKind::None;
}

void appendPlain(std::vector<RichChar>& out, const std::string& text, std::size_t from, std::size_t to, Color c) {
    for (char32_t cp : decodeUtf8(text.substr(from, to - from))) out.push_back({cp, c});
}

}  // namespace

std::optional<Color> parseColor(std::string_view t) {
    if (!t.empty() && t.front() == '#') {
        const std::string_view hex = t.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1 and is overwritten only by the eight-digit form. "#FF8000" gives 1,
        // 128/255 (about 0.5), 0 and alpha 1.
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    for (const Named& n : kNamed) {
        if (equalsIgnoreCase(t, n.name))
            return Color{static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(n.rgb & 0xFF) / 255.0f,
                         1.0f};
    }
    return std::nullopt;
}

std::vector<RichChar> parseRichText(const std::string& text, Color base) {
    std::vector<RichChar> out;
    out.reserve(text.size());
    std::vector<Color> stack;
    // runStart marks the first byte not yet put out. In "a<color=red>b</color>c" the runs are byte
    // 0 in the base colour, byte 12 in red and byte 21 in the base colour again.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        Color c;
        std::size_t end = 0;
        const TagKind kind = readTag(text, i, c, end);
        if (kind == TagKind::None || (kind == TagKind::Close && stack.empty())) {
            ++i;  // shown as text
            continue;
        }
        // The run before the tag must go out before the stack changes, or it would take the new
        // colour. Cutting here never splits a character, as '<' and '>' do not occur inside a
        // multi-byte UTF-8 sequence.
        appendPlain(out, text, runStart, i, stack.empty() ? base : stack.back());
        if (kind == TagKind::Open) stack.push_back(c);
        else stack.pop_back();
        i = end;
        runStart = end;
    }
    // Puts out the rest after the last tag, in the innermost colour still open.
    appendPlain(out, text, runStart, text.size(), stack.empty() ? base : stack.back());
    return out;
}

std::vector<RichChar> plainText(const std::string& text, Color base) {
    std::vector<RichChar> out;
    appendPlain(out, text, 0, text.size(), base);
    return out;
}

std::string stripColorTags(const std::string& text) {
    std::u32string codes;
    // The base colour plays no part, since only the codes are kept. Malformed tags and a stray
    // "</color>" stay in the result.
    for (const RichChar& c : parseRichText(text, Color{})) codes += c.code;
    return encodeUtf8(codes);
}

}  // namespace engine::ui
