/*
 * Keeps one shared owner and its hooks. Each query checks the owner before calling a hook, so
 * hooks that reach into a destroyed manager are not run.
 */
#include "actors/SpawnManagerLink.h"

#include "engine/core/Object.h"

namespace game {

// Built on first use, so it doesn't depend on the initialisation order of other statics.
SpawnManagerLink::State& SpawnManagerLink::state() {
    static State s;
    return s;
}

void SpawnManagerLink::connect(engine::Component* spawnManager, Hooks hooks) {
    state().owner = engine::Ref<engine::Component>(spawnManager);
    state().hooks = std::move(hooks);
}

void SpawnManagerLink::disconnect(const engine::Component* spawnManager) {
    // Only the current owner can clear the link; a late call from a replaced manager leaves its
    // successor connected.
    if (state().owner.get() == spawnManager) state() = State{};
}

bool SpawnManagerLink::present() { return static_cast<bool>(state().owner); }

float SpawnManagerLink::Gain() {
    if (!present() || !state().hooks.gain) return 0;
    return state().hooks.gain();
}

engine::Object* SpawnManagerLink::GetRandomEnemy() {
    if (!present() || !state().hooks.randomEnemy) return nullptr;
    engine::Object* o = state().hooks.randomEnemy().get();
    return o && !o->removing() ? o : nullptr;
}

}  // namespace game
