#pragma once
// What a canvas draws in one frame: a list of rectangles in target pixels
// (origin top-left, y down), in drawing order. The list is plain data, so a
// renderer backend turns it into draw calls and tests can read it.
#include <cstdint>
#include <vector>

#include "engine/ui/Geometry.h"

namespace engine {
class Component;
}

namespace engine::ui {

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
