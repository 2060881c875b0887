#pragma once

namespace game {

// Registers the game core's components, records and enumerations with the data
// registry (the game manager with its item catalogue, the game-services sign-in).
void registerCoreComponents();

}  // namespace game
