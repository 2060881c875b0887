#pragma once

namespace game {

// Registers the presentation components with the data registry.
void registerPresentationComponents();
// Only the sound registry, its events and the speakers (which the effect
// templates use): for tests that build scenes of templates without the rest.
void registerSoundComponents();

}  // namespace game
