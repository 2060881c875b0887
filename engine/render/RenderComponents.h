#pragma once
// Registers the render service with the engine: the asset loaders ("sprite",
// "sheet", "animator") and the component types that scene data may use, with
// their authored fields. Called once at start (and by tests that load data);
// calling it again is harmless.
//
//   SpriteRenderer: sprite, color, flipX, flipY, sortingLayerName, sortingOrder
//   Camera:         orthographicSize, backgroundColor, depth, clearPicture
//   ParticleSystem: see ParticleSystem.h
//   Animator:       controller (an "animator" asset), unscaledTime, speed; operations
//                   SetTrigger(name), ResetTrigger(name), SetBool(name, value), Play(state)
namespace engine {

void registerRenderAssets();
void registerRenderComponents();

}  // namespace engine
