#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine::ui {

namespace {

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }
// A line may break after these; a no-break space draws as a blank but holds its neighbours together.
bool breaksAfter(char32_t c) { return c == U' ' || c == U'\t'; }

// Blanks never start a wrapped line: a wrap happens only at a non-blank, and
// what moves to the new line starts after a run of blanks.
struct Line {
    std::vector<RichChar> chars;
};

}  // namespace

TextLayout layoutText(const std::vector<RichChar>& input, const TextStyle& style, int boxWidth, int boxHeight) {
    TextLayout out;
    if (!style.font) return out;
    const Font& font = *style.font;
    const int scale = std::max(1, style.scale);
    const int lineHeight = font.lineHeight() * scale + style.lineSpacing;
    out.lineHeight = lineHeight;
    auto adv = [&](char32_t c) { return font.advance(c) * scale; };

    // 1. Break into lines.
    std::vector<Line> lines(1);
    int width = 0;            // of the current line
    int breakAt = -1;         // index in the current line just after the last blank run
    for (std::size_t i = 0; i < input.size(); ++i) {
        const RichChar& rc = input[i];
        if (rc.code == U'\r') {
            if (i + 1 < input.size() && input[i + 1].code == U'\n') continue;
        }
        if (rc.code == U'\n' || rc.code == U'\r') {
            lines.emplace_back();
            width = 0;
            breakAt = -1;
            continue;
        }
        Line* line = &lines.back();
        const int a = adv(rc.code);
        if (style.wrap && !breaksAfter(rc.code) && width + a > boxWidth && !line->chars.empty()) {
            Line next;
            if (breakAt > 0) {
                next.chars.assign(line->chars.begin() + breakAt, line->chars.end());
                line->chars.resize(static_cast<std::size_t>(breakAt));
            }
            // The blanks where the line broke are dropped.
            while (!line->chars.empty() && isBlank(line->chars.back().code)) line->chars.pop_back();
            lines.push_back(std::move(next));
            line = &lines.back();
            width = 0;
            for (auto& c : line->chars) width += adv(c.code);
            breakAt = -1;
        }
        line->chars.push_back(rc);
        width += a;
        if (breaksAfter(rc.code)) breakAt = static_cast<int>(line->chars.size());
    }

    // 2. Measure and align.
    const int count = static_cast<int>(lines.size());
    out.height = count * lineHeight - style.lineSpacing;
    for (auto& l : lines) {
        int w = 0, trimmed = 0;
        for (auto& c : l.chars) {
            w += adv(c.code);
            if (!isBlank(c.code)) trimmed = w;
        }
        out.lineWidths.push_back(trimmed);
        out.width = std::max(out.width, trimmed);
    }
    const int row = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const int col = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
    int top = 0;
    if (row == 1) top = (boxHeight - out.height) / 2;
    else if (row == 2) top = boxHeight - out.height;

    for (int li = 0; li < count; ++li) {
        const int w = out.lineWidths[static_cast<std::size_t>(li)];
        int x = 0;
        if (col == 1) x = (boxWidth - w) / 2;
        else if (col == 2) x = boxWidth - w;
        const int y = top + li * lineHeight;
        for (auto& c : lines[static_cast<std::size_t>(li)].chars) {
            if (!isBlank(c.code)) out.glyphs.push_back({&font.glyph(c.code), c.code, x, y, c.color});
            x += adv(c.code);
        }
    }
    return out;
}

}  // namespace engine::ui
