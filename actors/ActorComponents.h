#pragma once
// Registers the actor components with the data registry, with their authored
// fields and the operations scene data may bind ("Movemet.Active",
// "DestroyTimer.Active"). Call once at start, after the engine services.
namespace game {

void registerActorComponents();

}  // namespace game
