#pragma once
// Small components that exercise every field kind and operation shape of the registry.
#include <string>
#include <vector>

#include "engine/data/ListenerList.h"
#include "engine/data/Registry.h"

namespace fixture {

using namespace engine;

enum class Kind { Central = 0, Lateral = 1, Extreme = 2 };

struct Wave {
    std::vector<TemplateRef> enemies;
    int budget = 0;
    float cooldown = 1.5f;
    int spawned = 7;  // run time: not authored
    ListenerList<> onEnd;
};

struct Level {
    std::vector<Wave> waves;
    Wave current;  // run time
    int maxEnemy = 10;
};

// An asset type of the tests, loaded by the kind "clip".
struct Clip {
    std::string name;
};

struct Journal {
    std::vector<std::string> lines;
};
Journal& journal();

struct Gun : Component {
    int ammo = 12;
    float cooldown = 0.5f;
    std::string label = "gun";
    bool armed = true;
    Vec2 offset{1, 2};
    Vec3 aim{0, 1, 0};
    Color tint{1, 0, 0, 1};
    Kind kind = Kind::Lateral;
    std::vector<int> levels;
    TemplateRef shot;
    Ref<Object> muzzle;
    std::shared_ptr<Clip> clip;
    std::vector<std::shared_ptr<Clip>> clips;
    int runtimeShots = 0;  // run time

    void fire() { journal().lines.push_back(object().name + ".fire"); }
    void setAmmo(int a) { ammo = a; journal().lines.push_back(object().name + ".setAmmo " + std::to_string(a)); }
    void setLabel(const std::string& s) { label = s; journal().lines.push_back(object().name + ".setLabel " + s); }
    void setArmed(bool b) { armed = b; }
    void setCooldown(float f) { cooldown = f; }
    void level(int a, int b) { journal().lines.push_back(object().name + ".level " + std::to_string(a) + " " + std::to_string(b)); }
    void onCreate() override;
};

struct Trigger : Component {
    ListenerList<> onActivate;
    ListenerList<int, int> onLevel;
    ListenerList<Gun&> onGun;
    ListenerList<const std::string&> onText;
    ListenerList<int> onCount;
    Ref<Gun> gun;
    std::vector<Ref<Object>> targets;
    Level level;
    void onCreate() override;
};

struct Hit : Component {
    void hitBy(Gun& g) { journal().lines.push_back(object().name + ".hitBy " + g.object().name); }
    void hitMaybe(Gun* g) { journal().lines.push_back(object().name + ".hitMaybe " + (g ? g->object().name : "none")); }
    void touch(Object* o) { journal().lines.push_back(object().name + ".touch " + (o ? o->name : "none")); }
    void count(int n) { journal().lines.push_back(object().name + ".count " + std::to_string(n)); }
};

struct AbstractBase : Component {
    int shared = 3;
    virtual void attack() = 0;
    void poke() { journal().lines.push_back(object().name + ".poke"); }
};
struct Derived : AbstractBase {
    int own = 4;
    void attack() override {}
};

// Registers the fixture types (idempotent) and the "clip" loader, which knows
// every name that starts with "ok" and throws for "damaged".
void registerFixtures();

}  // namespace fixture

template <>
struct engine::AssetKind<fixture::Clip> {
    static constexpr const char* value = "clip";
};
