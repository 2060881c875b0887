#pragma once
// What the actors ask of the level's spawn manager: the difficulty gain and a
// random living enemy. The spawn manager belongs to the level subsystem, which
// builds on the actors, so it connects itself here while it lives; a destroyed
// spawn manager reads as absent. The link belongs to the manager's world; the
// questions go to the world whose frame runs.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class SpawnManagerLink {
public:
    struct Hooks {
        std::function<float()> gain;
        std::function<engine::Ref<engine::Object>()> randomEnemy;
    };
    static void connect(engine::Component* spawnManager, Hooks hooks);
    static void disconnect(const engine::Component* spawnManager);

    static bool present();
    static float Gain();                       // 0 when absent
    static engine::Object* GetRandomEnemy();   // null when absent, empty, or the entry was destroyed

private:
    struct State {
        explicit State(engine::World&) {}
        engine::Ref<engine::Component> owner;
        Hooks hooks;
    };
    static State& state(engine::World& world);
    static State* current();  // of the world whose frame runs; null before any link there
};

}  // namespace game
