#pragma once
// Registers the game's interface components (interface manager, menu
// controller, level dialogs, localised texts, control hints) with the data
// registry. Call once at start.
namespace game {

void registerUiComponents();

}  // namespace game
