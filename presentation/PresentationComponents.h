#pragma once

namespace game {

// Registers the presentation components with the data registry.
void registerPresentationComponents();

}  // namespace game
