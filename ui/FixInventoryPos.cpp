#include "ui/FixInventoryPos.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace game {

void FixInventoryPos::onStart() { rect_ = object().getComponent<engine::ui::UiRect>(); }

void FixInventoryPos::update() {
    engine::ui::UiRect* r = rect_.get();
    if (!r) return;
    const engine::Vec2 pin{fixPosition.x, fixPosition.y};
    // One line each time something had moved the panel, not one every frame.
    if (r->anchoredPosition.x == pin.x && r->anchoredPosition.y == pin.y) return;
    r->anchoredPosition = pin;
    engine::Log::info(engine::cat("FixInventoryPos: ", object().path(), " pinned at (", pin.x, ", ", pin.y, ")"));
}

}  // namespace game
