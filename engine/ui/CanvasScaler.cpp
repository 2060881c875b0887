/*
 * Works out pixels per canvas unit; the two ratios are blended as logarithms, so 2 and 8 halfway
 * give 4, not 5.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine::ui {

float CanvasScaler::scaleFor(Vec2 target) const {
    float s = scaleFactor;
    if (mode == Mode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0 && target.x > 0 &&
        target.y > 0) {
        const float lw = std::log2(target.x / referenceResolution.x);
        const float lh = std::log2(target.y / referenceResolution.y);
        s = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    }
    // The small addition keeps a rounding result such as 2.99995 at 3 instead of dropping it to 2.
    if (wholeNumberScale) s = std::max(1.0f, std::floor(s + 1e-4f));
    return s > 0 ? s : 1;
}

}  // namespace engine::ui
