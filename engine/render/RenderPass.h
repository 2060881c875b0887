#pragma once
// One camera's drawing of the world: where the world lands on the picture.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Camera;

struct RenderPass {
    const Camera* camera = nullptr;
    Vec2 center;               // world point at the middle of the picture
    float pixelsPerUnit = 1;   // picture pixels per world unit
    SizeI size;                // the picture in pixels
    Color ambient = Color::white();

    // World point to picture pixels (top-left origin, y downwards).
    Vec2 toPixels(Vec2 world) const {
        return {size.w * 0.5f + (world.x - center.x) * pixelsPerUnit, size.h * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    Vec2 toWorld(Vec2 pixels) const {
        return {center.x + (pixels.x - size.w * 0.5f) / pixelsPerUnit, center.y - (pixels.y - size.h * 0.5f) / pixelsPerUnit};
    }
    // A circle of `radius` pixels about a picture point touches the picture.
    bool touches(Vec2 p, float radius) const {
        return p.x + radius >= 0 && p.y + radius >= 0 && p.x - radius <= size.w && p.y - radius <= size.h;
    }
};

}  // namespace engine
