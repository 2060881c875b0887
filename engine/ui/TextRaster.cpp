/*
 * Paints placed glyphs into a bitmap cut to their bounds, and splits a bitmap into rectangles of
 * one colour for drawing. rasterizeText() measures first and paints second; inkRects() works down
 * the rows and keeps nothing between calls.
 */
#include "engine/ui/TextRaster.h"

#include <algorithm>
#include <climits>

namespace engine::ui {

// scale has to match the one the layout was made with, since the glyph positions already include
// it.
void rasterizeText(const TextLayout& layout, int scale, TextImage& out) {
    scale = std::max(1, scale);
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const PlacedGlyph& g : layout.glyphs) {
        minX = std::min(minX, g.x);
        minY = std::min(minY, g.y);
        maxX = std::max(maxX, g.x + g.glyph->width * scale);
        maxY = std::max(maxY, g.y + g.glyph->height * scale);
    }
    if (layout.glyphs.empty() || maxX <= minX || maxY <= minY) {
        out.bitmap.resize(0, 0);
        out.offsetX = out.offsetY = 0;
        return;
    }
    out.offsetX = minX;
    out.offsetY = minY;
    out.bitmap.resize(maxX - minX, maxY - minY);
    for (const PlacedGlyph& g : layout.glyphs) {
        const std::uint32_t c = packColor(g.color);
        const Glyph& gl = *g.glyph;
        for (int gy = 0; gy < gl.height; ++gy) {
            for (int gx = 0; gx < gl.width; ++gx) {
                if (!gl.ink(gx, gy)) continue;
                // With scale 2, minX 4 and a glyph at x 10, font column 3 fills bitmap columns 12
                // and 13.
                const int bx = g.x - minX + gx * scale, by = g.y - minY + gy * scale;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) out.bitmap.at(bx + sx, by + sy) = c;
            }
        }
    }
}

// Each row is cut into runs of one colour, and a run identical to the one directly above extends
// it: 3 pixels wide over 5 rows gives one 3 x 5 rectangle. No two rectangles overlap.
std::vector<InkRect> inkRects(const Bitmap& b) {
    std::vector<InkRect> done;
    std::vector<InkRect> open;  // runs of the previous row, still growing downwards
    std::vector<InkRect> row;
    for (int y = 0; y < b.height; ++y) {
        row.clear();
        for (int x = 0; x < b.width;) {
            const std::uint32_t c = b.at(x, y);
            if ((c & 0xFF) == 0) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < b.width && b.at(e, y) == c) ++e;
            row.push_back({x, y, e - x, 1, c});
            x = e;
        }
        std::vector<InkRect> next;
        std::size_t j = 0;
        for (const InkRect& r : row) {
            // Runs are in x order in both rows: close the ones above that end before this run.
            while (j < open.size() && open[j].x < r.x) done.push_back(open[j++]);
            // Only the same x, width and colour grow. Otherwise an open run at this x stays at j,
            // to be closed before the next run or after the row.
            if (j < open.size() && open[j].x == r.x && open[j].w == r.w && open[j].rgba == r.rgba) {
                InkRect grown = open[j++];
                grown.h += 1;
                next.push_back(grown);
            } else {
                next.push_back(r);
            }
        }
        while (j < open.size()) done.push_back(open[j++]);
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    // Grouped by colour, so that each colour is drawn in one go.
    std::stable_sort(done.begin(), done.end(), [](const InkRect& a, const InkRect& b) { return a.rgba < b.rgba; });
    return done;
}

}  // namespace engine::ui
