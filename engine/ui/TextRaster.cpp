#include "engine/ui/TextRaster.h"

#include <climits>

namespace engine::ui {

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
                const int bx = g.x - minX + gx * scale, by = g.y - minY + gy * scale;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) out.bitmap.at(bx + sx, by + sy) = c;
            }
        }
    }
}

}  // namespace engine::ui
