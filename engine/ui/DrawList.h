#pragma once
// What a canvas draws in one frame: a list of rectangles in target pixels
// (origin top-left, y down), in drawing order. The list is plain data, so a
// renderer backend turns it into draw calls and tests can read it.
#include <cmath>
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

// Where a canvas's target pixels land on what it draws into (a camera's
// picture scaled up onto the screen): pixel = offset + target pixel * scale.
struct Placement {
    Vec2 offset;
    Vec2 scale{1, 1};
    // Each edge to the nearest whole target pixel, and that to the nearest whole
    // pixel where it lands: rectangles keep the edges they share, and at whole
    // scales they are whole blocks of what drawing in the target would give.
    RectF move(const RectF& r) const {
        const float x0 = placeX(std::round(r.x)), y0 = placeY(std::round(r.y));
        const float x1 = placeX(std::round(r.right())), y1 = placeY(std::round(r.bottom()));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    float placeX(float v) const { return std::round(offset.x + v * scale.x); }
    float placeY(float v) const { return std::round(offset.y + v * scale.y); }
};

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
    // Already where the placement puts it (text laid out at the placed size), not in target pixels.
    bool placed = false;
    // A still picture placed from w x h target pixels: scaled to those first, so that
    // its pixels are whole target pixels as the world's are (0: straight to dst).
    int stillW = 0, stillH = 0;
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
