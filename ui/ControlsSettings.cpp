/*
 * Carries two named options between the toggles and the player's bindings: onStart() shows the
 * stored values, and setSwitch() stores a change.
 */
#include "ui/ControlsSettings.h"

#include "engine/core/Log.h"
#include "engine/input/InputMapping.h"
#include "engine/ui/Widgets.h"

namespace game {

void ControlsSettings::onStart() {
    const engine::InputBindings& b = engine::InputMapping::bindings();
    // Set without notifying, so that showing the stored value does not count as a change by the
    // player.
    if (engine::ui::Toggle* t = AutoFireUI.get()) t->setIsOnWithoutNotify(b.option(kAutoFire));
    if (engine::ui::Toggle* t = FixedStickUI.get()) t->setIsOnWithoutNotify(b.option(kFixedStick));
}

void ControlsSettings::setSwitch(const char* name, bool on) {
    engine::InputBindings b = engine::InputMapping::bindings();
    // An option not yet stored is written even when option() already reports the wanted value.
    if (b.option(name) == on && b.options.count(name)) return;
    b.options[name] = on;
    engine::InputMapping::setBindings(std::move(b));
    engine::Log::info(engine::cat("Controls: ", name, on ? " on" : " off"));
    engine::InputMapping::saveBindings();
}

void ControlsSettings::AutoFire(bool on) { setSwitch(kAutoFire, on); }
void ControlsSettings::FixedStick(bool on) { setSwitch(kFixedStick, on); }

}  // namespace game
