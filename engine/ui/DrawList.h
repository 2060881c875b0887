#pragma once
// What a canvas draws in one frame: a list of rectangles in target pixels
// (origin top-left, y down), in drawing order. The list is plain data, so a
// renderer backend turns it into draw calls and tests can read it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/Geometry.h"

namespace engine {
class Component;
class Texture;
}

namespace engine::ui {

// A rectangle of one colour inside a bitmap (bitmap pixels): text drawn as
// filled rectangles, which the software renderer draws far faster than a
// scaled, blended picture.
struct InkRect {
    int x = 0, y = 0, w = 0, h = 0;
    std::uint32_t rgba = 0;
};
// Covers the non-transparent pixels of a bitmap with few rectangles (runs of
// one colour along each row, merged with the same runs of the rows below),
// grouped by colour.
std::vector<InkRect> inkRects(const Bitmap& bitmap);

struct DrawCommand {
    enum class Kind {
        Fill,     // a rectangle of `color`
        Bitmap,   // pixels held by the interface (text), tinted by `color`
        Texture,  // a renderer texture (sprites, raw images), tinted by `color`
    };
    Kind kind = Kind::Fill;
    RectF dst;            // target pixels
    RectF src;            // texels of the bitmap or texture
    Color color;          // tint, with the panel groups' alpha applied
    const Bitmap* bitmap = nullptr;
    std::uint64_t bitmapId = 0;       // stable per owner, so a backend can keep one texture for it
    std::uint64_t bitmapVersion = 0;  // changes whenever the pixels change
    const void* texture = nullptr;    // the renderer's texture object
    const std::vector<InkRect>* ink = nullptr;  // the bitmap as rectangles, when it has them
    // A texture whose pixels never change (a sprite's sheet): the painter may keep a scaled copy of it.
    std::shared_ptr<Texture> stillPicture;
    const Component* source = nullptr;  // the graphic that drew it
};

struct DrawList {
    std::vector<DrawCommand> commands;
    // Drawn after every canvas (open drop-down lists).
    std::vector<DrawCommand> overlay;
    void clear() {
        commands.clear();
        overlay.clear();
    }
};

// A new id for DrawCommand::bitmapId.
std::uint64_t newBitmapId();

}  // namespace engine::ui
