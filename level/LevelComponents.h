#pragma once
// Registers the level components (the spawn manager with its wave and level
// records, the kill-streak counter) with the data registry. Call once at start.
namespace game {

void registerLevelComponents();

}  // namespace game
