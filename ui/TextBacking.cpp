/*
 * Once a frame, sizes this object's image to the label's text plus the padding, or disables it
 * when no text shows.
 */
#include "ui/TextBacking.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace game {

void TextBacking::lateUpdate() {
    auto* image = object().getComponent<engine::ui::Image>();
    if (!image) return;
    engine::ui::Label* l = label.get();
    const bool shown = l && l->isActiveAndEnabled() && !l->getText().empty();
    if (image->enabled() != shown) image->setEnabled(shown);
    // A hidden plate keeps its old size and is measured again once text returns.
    if (!shown) return;
    if (auto* r = object().getComponent<engine::ui::UiRect>()) {
        const engine::Vec2 text = l->preferredSize();
        r->setSize({std::round(text.x + padding.x), std::round(text.y + padding.y)});
    }
}

}  // namespace game
