#pragma once
// Turns a text layout into pixels: each font pixel becomes scale x scale bitmap pixels.
#include "engine/ui/DrawList.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

struct TextImage {
    Bitmap bitmap;
    int offsetX = 0, offsetY = 0;  // of the bitmap's top-left in the box
};

// The bitmap covers the glyphs only (it may reach outside the box when the text overflows).
void rasterizeText(const TextLayout& layout, int scale, TextImage& out);

}  // namespace engine::ui
