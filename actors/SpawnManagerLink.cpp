/*
 * Keeps one spawn manager's callbacks per world and lets actors query them. Questions check that
 * the owner is still alive before calling a hook, so callbacks left by a destroyed manager are not
 * run.
 */
#include "actors/SpawnManagerLink.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

SpawnManagerLink::State& SpawnManagerLink::state(engine::World& world) { return world.service<State>(); }

SpawnManagerLink::State* SpawnManagerLink::current() {
    engine::World* w = engine::World::current();
    return w ? w->findService<State>() : nullptr;
}

void SpawnManagerLink::connect(engine::Component* spawnManager, Hooks hooks) {
    State& s = state(spawnManager->world());
    s.owner = engine::Ref<engine::Component>(spawnManager);
    s.hooks = std::move(hooks);
}

void SpawnManagerLink::disconnect(const engine::Component* spawnManager) {
    State& s = state(spawnManager->world());
    // A manager that has been replaced by a later connect must not clear its successor's hooks.
    if (s.owner.get() == spawnManager) {
        s.owner.reset();
        s.hooks = {};
    }
}

bool SpawnManagerLink::present() {
    const State* s = current();
    return s && s->owner;
}

float SpawnManagerLink::Gain() {
    if (!present() || !current()->hooks.gain) return 0;
    return current()->hooks.gain();
}

engine::Object* SpawnManagerLink::GetRandomEnemy() {
    if (!present() || !current()->hooks.randomEnemy) return nullptr;
    engine::Object* o = current()->hooks.randomEnemy().get();
    // An object already being removed counts as no enemy, so callers do not target it.
    return o && !o->removing() ? o : nullptr;
}

}  // namespace game
