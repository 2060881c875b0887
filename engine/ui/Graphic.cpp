/*
 * Looks up a graphic's rectangle component and combines colour, state tint and group alpha into
 * its drawing tint.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

UiRect* Graphic::rect() const { return object().getComponent<UiRect>(); }

Color Graphic::finalColor(const DrawContext& ctx) const {
    Color c = color * stateTint;
    c.a *= ctx.alpha;
    return c;
}

}  // namespace engine::ui
