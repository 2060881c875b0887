// The combat stress scene without rendering: 30 roaming enemies, a crowd of live
// projectiles, two open laser rays and a burning flame thrower, all spawned from
// the game's templates, one physics step per frame. The projectiles pierce (their
// Damage does not remove them), so the crowd keeps its size and every frame sees
// the same load: trigger contacts, damage through the health setter, pixel-snapped
// moves, two rays cast through the crowd, flame triggers spawned and removed.
// Each measured frame is the game's whole simulation: World::runFrame (physics
// tick, Box2D's step with the trigger contacts, frame ticks, late ticks, removals).
//
// Box2D's own step inside that frame is read from its profile. Beside it, a bare
// Box2D world holds a twin of every body of the scene's Box2D world (same type,
// fixtures, shapes, sensor flags, layers and turn) and is stepped after each frame
// with the twins set where the scene's bodies are now.
// Counters:
//   frame_ms      our whole frame
//   box2d_ms      Box2D's b2World::Step inside our frame (its own profile; the moves
//                 of bodies into the broad phase happen before it, outside this figure)
//   bare_ms       the twin world: its moved bodies set (SetTransform) and its step
//   bare_step_ms  the twin world's step alone (its profile)
//   moves_ms      bare_ms − bare_step_ms: Box2D's cost of moving the bodies, which in
//                 our frame falls outside box2d_ms
//   own_ms        frame_ms − box2d_ms − moves_ms: everything that is not Box2D's own
//                 work. Our own step is taken from its profile rather than from the
//                 twin's: Box2D's broad-phase tree in a long-running world is not the
//                 one a fresh twin builds, and its queries cost differently.
//   live          projectiles alive at the end of a frame, flame triggers included
// Arguments: projectiles, pixels per metre, helpers.
//
// The scene always holds the player's ship (its hit points made endless, so the
// enemy shots that pierce it change nothing). With helpers 1 its bonus manager
// also runs the five bonus kinds (armour, passive armour, regeneration, passive
// regeneration, score trickle, all made to last) and four drones from passive
// drone bonuses, which roam in, pick enemies through the spawn manager's link,
// shadow them and fire their bursts: the same scene with and without them, so
// the two frame_ms figures give what the helpers cost.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "actors/ActorComponents.h"
#include "actors/Armor.h"
#include "actors/BonusManager.h"
#include "actors/Dron.h"
#include "actors/DronBonus.h"
#include "actors/Regeneration.h"
#include "actors/SpawnManagerLink.h"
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
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSimulation.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiComponents.h"
#include "core/GameManager.h"
#include "presentation/PresentationComponents.h"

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
    game::registerSoundComponents();  // the effects' sounds ask the registry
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

    game::BonusManager* bonuses = nullptr;
    std::vector<game::Dron*> drones;

    Stress(int projectiles, float ppm, bool helpers) : wanted(projectiles) {
        engine::Physics::of(h.world()).setPixelsPerMetre(ppm);
        engine::Random::seed(11);
        // The record the bonuses read and pay into (an empty catalogue: nothing dressed);
        // one for the process, as in the game, when two scenes run side by side.
        if (!game::GameManager::gameManager()) {
            engine::Object* gm = h.world().createObjectForBuilding("GameManager");
            gm->addComponent<game::GameManager>();
            h.world().finishBuilding(gm);
        }
        const char* kinds[] = {"EnemyScout", "EnemyFighter", "EnemyBomber"};
        for (int i = 0; i < 30; ++i) {
            const int row = i / 10;  // ten enemies a row
            const float x = -200 + 400.0f * static_cast<float>(i % 10) / 9.0f, y = 20 + 35.0f * static_cast<float>(row);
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
        engine::Object* player = h.world().spawn(*tmpl("Player"), {0, -100, 0});
        game::Health* hp = player->getComponent<game::Health>();
        hp->_maxhealth = 1 << 30;
        hp->setHealth(1 << 30);
        bonuses = player->getComponent<game::BonusManager>();
        if (helpers) addHelpers();
        refill();
        for (int i = 0; i < 30; ++i) frame();  // pools grown, pairs found
    }
    void addHelpers() {
        // What the level's spawn manager answers a drone: a random enemy of its list.
        game::SpawnManagerLink::connect(bonuses, {.gain = [] { return 1.0f; },
                                                  .randomEnemy = [this]() -> engine::Ref<engine::Object> {
                                                      return enemies[static_cast<std::size_t>(engine::Random::range(
                                                          0, static_cast<int>(enemies.size()) - 1))];
                                                  }});
        for (const char* b : {"BonusArmor", "BonusArmorPassive", "BonusRegeneration", "BonusRegenerationPassive",
                              "BonusAddScorePassive"})
            bonuses->AddBonusTemplate(tmpl(b));
        for (auto& b : bonuses->bonuses) {
            b->Duration = 1e9f;  // the timed ones last as long as the bench
            if (auto* armor = dynamic_cast<game::Armor*>(b.get())) armor->Charges = 1e9f;
        }
        for (int i = 0; i < 4; ++i) {
            bonuses->AddBonusTemplate(tmpl("BonusDronPassive"));
            auto* drone = dynamic_cast<game::DronBonus*>(bonuses->bonuses.back().get())->dron.get();
            game::Health* hp = drone->object().getComponent<game::Health>();
            hp->_maxhealth = 1 << 30;
            hp->setHealth(1 << 30);  // the enemy shots pierce them and they fly on
            drones.push_back(drone);
        }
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
    // The helpers did their work to the end: every bonus still running, every drone
    // alive and on a target.
    bool helpersAtWork() const {
        int hunting = 0;
        for (game::Dron* d : drones) hunting += d->transformEnemyAttack.get() != nullptr;
        return bonuses->bonuses.size() == 9 && hunting == 4;
    }
    void finish() {
        game::SpawnManagerLink::disconnect(bonuses);
    }
    int live() {
        int n = 0;
        for (engine::Object* o : h.world().rootObjects()) n += o->name == "BulletFast" || o->name == "BulletEnemy" || o->name == "BulletFlame";
        return n;
    }
};

// Bare Box2D with the scene's own bodies: a twin of every body of the scene's
// Box2D world (its type, its fixtures with their shapes, sensor flags and layers,
// its turn), placed where the scene's body is. Twins come and go with the scene's
// bodies (flame triggers). Only bodies that moved are set again, as the scene does.
struct Bare : b2ContactFilter {
    struct Twin {
        b2Body* body = nullptr;
        std::vector<float> make;
        b2Transform at;  // where the scene's body was at the last gather
        bool seen = false;
    };
    b2World world{b2Vec2(0, 0)};
    std::unordered_map<const b2Body*, Twin> twins;
    std::uint32_t matrix[engine::PhysicsLayers::kMaxLayers] = {};

    Bare() {
        world.SetAllowSleeping(false);
        world.SetContactFilter(this);
        for (int i = 0; i < engine::PhysicsLayers::kMaxLayers; ++i) matrix[i] = engine::PhysicsLayers::collisionMask(i).bits;
    }
    // The scene's rule at Box2D's own cost: layers by the matrix (the layer kept in
    // the fixture's category), never two bodies of one object.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->GetBody()->GetUserData().pointer == b->GetBody()->GetUserData().pointer) return false;
        return (matrix[a->GetFilterData().categoryBits] >> b->GetFilterData().categoryBits) & 1u;
    }
    // What a body is made of, read from the scene's body only (the twins stay out of
    // the cache until they are timed): a body made anew at a freed address differs.
    static std::vector<float> makeOf(b2Body* b) {
        std::vector<float> m{static_cast<float>(b->GetType())};
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            m.push_back(static_cast<float>(f->GetType()) + (f->IsSensor() ? 10.0f : 0.0f));
            m.push_back(f->GetShape()->m_radius);
            if (f->GetType() == b2Shape::e_polygon) {
                const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
                m.push_back(static_cast<float>(p->m_count));
                for (int i = 0; i < p->m_count; ++i) m.insert(m.end(), {p->m_vertices[i].x, p->m_vertices[i].y});
            } else if (f->GetType() == b2Shape::e_circle) {
                const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
                m.insert(m.end(), {c->m_p.x, c->m_p.y});
            }
        }
        return m;
    }
    b2Body* twinOf(b2Body* ours) {
        b2BodyDef d;
        d.type = ours->GetType();
        d.position = ours->GetPosition();
        d.angle = ours->GetAngle();
        d.gravityScale = ours->GetGravityScale();
        d.fixedRotation = ours->IsFixedRotation();
        d.allowSleep = false;
        d.userData.pointer = ours->GetUserData().pointer;  // the scene object it stands for
        b2Body* b = world.CreateBody(&d);
        // Box2D lists fixtures newest first: add them in reverse to keep the order.
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = ours->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
            b2Fixture* f = *it;
            // Box2D keeps user data as an integer; it holds the collider's address.
            const auto* c = reinterpret_cast<const engine::Collider*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
            const int layer = c->object().layer;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.isSensor = f->IsSensor();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.filter.categoryBits =
                static_cast<std::uint16_t>(layer >= 0 && layer < engine::PhysicsLayers::kMaxLayers ? layer : 0);
            b->CreateFixture(&fd);
        }
        return b;
    }
    // The scene's bodies as they are now (not timed).
    void gather(b2World& scene) {
        for (auto& [ours, t] : twins) t.seen = false;
        for (b2Body* b = scene.GetBodyList(); b; b = b->GetNext()) {
            Twin& t = twins[b];
            std::vector<float> make = makeOf(b);
            if (t.body && make != t.make) {
                world.DestroyBody(t.body);
                t.body = nullptr;
            }
            if (!t.body) {
                t.body = twinOf(b);
                t.make = std::move(make);
            }
            t.at = b->GetTransform();
            t.seen = true;
        }
        for (auto it = twins.begin(); it != twins.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            world.DestroyBody(it->second.body);
            it = twins.erase(it);
        }
    }
    // What Box2D does for the scene: the moved bodies set, then the step.
    void step() {
        for (auto& [ours, t] : twins) {
            const b2Transform& now = t.body->GetTransform();
            if (now.p != t.at.p || now.q.s != t.at.q.s || now.q.c != t.at.q.c) t.body->SetTransform(t.at.p, t.at.q.GetAngle());
        }
        world.Step(kStep, 8, 3);
    }
};

void BM_CombatFrame(benchmark::State& state) {
    registerOnce();
    const int projectiles = static_cast<int>(state.range(0));
    const float ppm = static_cast<float>(state.range(1));
    const bool helpers = state.range(2) != 0;
    Stress scene(projectiles, ppm, helpers);
    b2World& box2d = engine::Physics::of(scene.h.world()).simulation().box2d();
    Bare bare;
    for (int i = 0; i < 10; ++i) {
        bare.gather(box2d);
        bare.step();
    }
    using Clock = std::chrono::steady_clock;
    double oursNs = 0, bareNs = 0, box2dMs = 0, bareStepMs = 0;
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
        bare.gather(box2d);
        const auto t2 = Clock::now();
        bare.step();
        const auto t3 = Clock::now();
        bareStepMs += bare.world.GetProfile().step;
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        ++frames;
    }
    const double f = static_cast<double>(frames);
    const double frameMs = oursNs / f / 1e6, bareMs = bareNs / f / 1e6, movesMs = bareMs - bareStepMs / f;
    state.counters["frame_ms"] = frameMs;
    state.counters["box2d_ms"] = box2dMs / f;
    state.counters["bare_ms"] = bareMs;
    state.counters["bare_step_ms"] = bareStepMs / f;
    state.counters["moves_ms"] = movesMs;
    state.counters["own_ms"] = frameMs - box2dMs / f - movesMs;
    state.counters["live"] = scene.live();
    state.counters["respawns"] = static_cast<double>(scene.spawned - spawned0) / f;  // hits a frame
    if (!scene.lasers[0]->weaponStructs[0]._attack || !scene.lasers[1]->weaponStructs[0]._attack)
        state.SkipWithError("a ray closed");
    if (helpers && !scene.helpersAtWork()) state.SkipWithError("a helper stopped");
    scene.finish();
}

// The stress scene with and without the helpers side by side, a frame of each in
// turn (which goes first alternates), so that the shared machine's ups and downs
// fall on both alike. ratio = helped_ms / plain_ms, the helpers' share of a frame.
void BM_HelpersCost(benchmark::State& state) {
    registerOnce();
    Stress plain(300, 8, false), helped(300, 8, true);
    using Clock = std::chrono::steady_clock;
    double plainNs = 0, helpedNs = 0;
    long long frames = 0;
    const auto timed = [](Stress& s) {
        s.wrap();
        const auto t0 = Clock::now();
        s.frame();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        if (frames % 2 == 0) {
            plainNs += timed(plain);
            helpedNs += timed(helped);
        } else {
            helpedNs += timed(helped);
            plainNs += timed(plain);
        }
        ++frames;
    }
    const double f = static_cast<double>(frames);
    state.counters["plain_ms"] = plainNs / f / 1e6;
    state.counters["helped_ms"] = helpedNs / f / 1e6;
    state.counters["ratio"] = helpedNs / plainNs;
    if (!helped.helpersAtWork()) state.SkipWithError("a helper stopped");
    helped.finish();
    plain.finish();
}

}  // namespace

BENCHMARK(BM_HelpersCost)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CombatFrame)
    ->ArgNames({"projectiles", "ppm", "helpers"})
    ->Args({300, 8, 0})
    ->Args({300, 8, 1})
    ->Args({1000, 8, 0})
    ->Args({3000, 8, 0})
    ->Args({10000, 8, 0})
    ->Args({300, 32, 0})
    ->Args({3000, 32, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
