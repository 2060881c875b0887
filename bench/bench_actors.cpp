// The combat stress scene without rendering: 30 roaming enemies, a crowd of live
// projectiles, two open laser rays and a burning flame thrower, all spawned from
// the game's templates, one physics step per frame. The projectiles pierce (their
// Damage does not remove them), so the crowd keeps its size and every frame sees
// the same load: trigger contacts, damage through the health setter, pixel-snapped
// moves, two rays cast through the crowd, flame triggers spawned and removed.
// Each measured frame is the game's whole simulation: World::runFrame (physics
// tick, Box2D's step with the trigger contacts, frame ticks, late ticks, removals).
//
// Box2D's own step inside that frame is read from its profile; beside it, a bare
// Box2D world with the same bodies at the same places (one moved sensor per live
// projectile and flame trigger, one box per enemy, the same layer filter) is stepped.
// Counters:
//   frame_ms  our whole frame
//   box2d_ms  Box2D's b2World::Step inside our frame (its own profile; the moves
//             of bodies into the broad phase happen before it, outside this figure)
//   bare_ms   the bare world: every moved body set (SetTransform) and the step
//   own_ms    frame_ms − bare_ms: everything that is not Box2D's own work
//   live      projectiles alive at the end of a frame, flame triggers included
// Arguments: projectiles, pixels per metre.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "actors/ActorComponents.h"
#include "actors/Enemy.h"
#include "actors/Health.h"
#include "actors/Laser.h"
#include "actors/Ognemet.h"
#include "actors/Pickups.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsData.h"
#include "engine/physics/PhysicsSimulation.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiComponents.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfW = 240, kHalfH = 135;

engine::TemplateRef tmpl(const char* name) { return engine::Assets::get<const engine::ObjectTemplate>("template", name); }

void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::setConsoleOutput(false);
    engine::Audio::start(true);
    engine::registerDataComponents();
    engine::registerAudioComponents();
    engine::registerRenderComponents();
    engine::registerPhysicsComponents();
    engine::registerUiComponents();
    game::registerActorComponents();
}

struct Stress {
    engine::testing::Harness h{kStep};
    std::vector<engine::Ref<engine::Object>> shots;
    std::vector<engine::Object*> enemies;
    std::vector<game::Laser*> lasers;
    game::Ognemet* flame = nullptr;
    engine::TemplateRef playerShot = tmpl("BulletFast"), enemyShot = tmpl("BulletEnemy");
    int wanted;
    long long spawned = 0;  // projectiles replaced so far

    Stress(int projectiles, float ppm) : wanted(projectiles) {
        engine::Physics::of(h.world()).setPixelsPerMetre(ppm);
        engine::Random::seed(11);
        const char* kinds[] = {"EnemyScout", "EnemyFighter", "EnemyBomber"};
        for (int i = 0; i < 30; ++i) {
            const float x = -200 + 400.0f * static_cast<float>(i % 10) / 9.0f, y = 20 + 35.0f * static_cast<float>(i / 10);
            engine::Object* o = h.world().spawn(*tmpl(kinds[i % 3]), {x, y, 0});
            auto* e = o->getComponent<game::Enemy>();
            e->start = false;  // roaming from the first frame
            e->SetPoint();
            e->CooldownAttack = 1e9f;  // the projectiles are the crowd below
            game::Health* hp = e->Health();
            hp->_maxhealth = 1 << 30;
            hp->setHealth(1 << 30);  // they take every hit and live on
            enemies.push_back(o);
        }
        // Two rays from below, held open, and the flame thrower between them.
        for (float x : {-60.0f, 60.0f}) {
            engine::Object* w = h.world().spawn(*tmpl("WeaponLaser"), {x, -120, 0});
            auto* laser = w->getComponent<game::Laser>();
            laser->weaponStructs[0].DurationRay = 1e9f;
            laser->weaponStructs[0].CooldownTime = laser->weaponStructs[0].Cooldown;
            lasers.push_back(laser);
        }
        flame = h.world().spawn(*tmpl("WeaponOgnemet"), {0, -60, 0})->getComponent<game::Ognemet>();
        refill();
        for (int i = 0; i < 30; ++i) frame();  // pools grown, pairs found
    }
    void refill() {
        std::size_t live = 0;
        for (auto& s : shots)
            if (s) shots[live++] = s;
        shots.resize(live);
        while (static_cast<int>(shots.size()) < wanted) {
            const bool mine = shots.size() % 2 == 0;
            const engine::Vec3 at{engine::Random::range(-kHalfW, kHalfW), engine::Random::range(-kHalfH, kHalfH), 0};
            engine::Object* o = h.world().spawn(mine ? *playerShot : *enemyShot, at, engine::Random::range(0.0f, 360.0f));
            // Piercing: a shot hurts every enemy it enters and flies on, so the crowd stays as it is.
            o->getComponent<game::Damage>()->destroy = false;
            shots.emplace_back(o);
            ++spawned;
        }
    }
    // Keeps the crowd on the screen (their timers would end them; the bench keeps them).
    void wrap() {
        for (auto& s : shots) {
            if (!s) continue;
            engine::Transform& t = s->transform();
            engine::Vec3 p = t.position();
            if (p.x < -kHalfW) p.x += 2 * kHalfW;
            if (p.x > kHalfW) p.x -= 2 * kHalfW;
            if (p.y < -kHalfH) p.y += 2 * kHalfH;
            if (p.y > kHalfH) p.y -= 2 * kHalfH;
            t.setPosition(p);
            if (auto* timer = s->getComponent<game::DestroyTimer>()) timer->Timer = 100;
        }
    }
    void frame() {
        refill();
        for (game::Laser* l : lasers) l->Attack(true);  // what their actor's fire list does each frame
        flame->Attack(true);
        h.world().runFrame(kStep);
    }
    int live() {
        int n = 0;
        for (engine::Object* o : h.world().rootObjects()) n += o->name == "BulletFast" || o->name == "BulletEnemy" || o->name == "BulletFlame";
        return n;
    }
};

// Bare Box2D with the scene's bodies, placed where the scene's are.
struct Bare {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> sensors, enemyShots, boxes;
    float inv;
    explicit Bare(float ppm) : inv(1.0f / ppm) { world.SetAllowSleeping(false); }
    b2Body* sensor(bool meetsEnemies) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.gravityScale = 0;
        d.fixedRotation = true;
        d.allowSleep = false;
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape s;
        s.SetAsBox(2.5f * inv, 3 * inv);
        b2FixtureDef f;
        f.shape = &s;
        f.isSensor = true;
        f.filter.categoryBits = 1;
        f.filter.maskBits = meetsEnemies ? 2 : 0;  // enemy shots only meet the player, who is not here
        b->CreateFixture(&f);
        return b;
    }
    // Where the scene's bodies are now (not timed).
    void gather(Stress& s) {
        mine.clear();
        theirs.clear();
        enemyAt.clear();
        for (engine::Object* o : s.h.world().rootObjects()) {
            const bool m = o->name == "BulletFast" || o->name == "BulletFlame";
            if (!m && o->name != "BulletEnemy") continue;
            const engine::Vec3 p = o->transform().position();
            (m ? mine : theirs).push_back(b2Vec2(p.x * inv, p.y * inv));
        }
        for (engine::Object* e : s.enemies) {
            const engine::Vec3 p = e->transform().position();
            enemyAt.push_back(b2Vec2(p.x * inv, p.y * inv));
        }
        while (sensors.size() < mine.size()) sensors.push_back(sensor(true));
        while (enemyShots.size() < theirs.size()) enemyShots.push_back(sensor(false));
        while (boxes.size() < enemyAt.size()) {
            b2BodyDef d;
            b2Body* b = world.CreateBody(&d);
            b2PolygonShape shape;
            shape.SetAsBox(10 * inv, 10 * inv);
            b2FixtureDef f;
            f.shape = &shape;
            f.filter.categoryBits = 2;
            f.filter.maskBits = 1;
            b->CreateFixture(&f);
            boxes.push_back(b);
        }
    }
    // What Box2D does for the scene: every moved body set, then the step.
    void step() {
        place(sensors, mine);
        place(enemyShots, theirs);
        place(boxes, enemyAt);
        world.Step(kStep, 8, 3);
    }
    void place(std::vector<b2Body*>& bodies, const std::vector<b2Vec2>& at) {
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetTransform(i < at.size() ? at[i] : b2Vec2(-1000, -1000), 0);
    }
    std::vector<b2Vec2> mine, theirs, enemyAt;
};

void BM_CombatFrame(benchmark::State& state) {
    registerOnce();
    const int projectiles = static_cast<int>(state.range(0));
    const float ppm = static_cast<float>(state.range(1));
    Stress scene(projectiles, ppm);
    Bare bare(ppm);
    for (int i = 0; i < 10; ++i) {
        bare.gather(scene);
        bare.step();
    }
    using Clock = std::chrono::steady_clock;
    b2World& box2d = engine::Physics::of(scene.h.world()).simulation().box2d();
    double oursNs = 0, bareNs = 0, box2dMs = 0;
    long long frames = 0;
    const long long spawned0 = scene.spawned;
    for (auto _ : state) {
        scene.wrap();
        const auto steps = scene.h.world().time().physicsSteps;
        const auto t0 = Clock::now();
        scene.frame();
        const auto t1 = Clock::now();
        // One physics step a frame at this frame time; the profile holds the last one.
        box2dMs += box2d.GetProfile().step * static_cast<double>(scene.h.world().time().physicsSteps - steps);
        bare.gather(scene);
        const auto t2 = Clock::now();
        bare.step();
        const auto t3 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        ++frames;
    }
    const double f = static_cast<double>(frames);
    state.counters["frame_ms"] = oursNs / f / 1e6;
    state.counters["box2d_ms"] = box2dMs / f;
    state.counters["bare_ms"] = bareNs / f / 1e6;
    state.counters["own_ms"] = (oursNs - bareNs) / f / 1e6;
    state.counters["live"] = scene.live();
    state.counters["respawns"] = static_cast<double>(scene.spawned - spawned0) / f;  // hits a frame
    if (!scene.lasers[0]->weaponStructs[0]._attack || !scene.lasers[1]->weaponStructs[0]._attack)
        state.SkipWithError("a ray closed");
}

}  // namespace

BENCHMARK(BM_CombatFrame)
    ->ArgNames({"projectiles", "ppm"})
    ->Args({300, 8})
    ->Args({1000, 8})
    ->Args({3000, 8})
    ->Args({300, 32})
    ->Args({3000, 32})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
