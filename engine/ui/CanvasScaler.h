#pragma once
// Sets a canvas's scale from its target size. The game's reference is its
// resolution, 480 art pixels wide: on a 1920 x 1080 screen one canvas unit is
// then 4 x 4 pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    Vec2 referenceResolution{480, 270};
    // 0 follows the width, 1 the height, between blends the two (geometric mean).
    float matchWidthOrHeight = 0;
    // The scale of ConstantPixelSize.
    float scaleFactor = 1;
    // Rounds the scale down to a whole number (at least 1), for crisp pixels on the screen itself.
    bool wholeNumberScale = false;

    float scaleFor(Vec2 target) const;
};

}  // namespace engine::ui
