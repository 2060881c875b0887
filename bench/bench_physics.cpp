// One physics step of a crowd of moved triggers (shots) among enemies, through
// the engine's physics and through bare Box2D with the same bodies, interleaved
// in the same loop so both see the same machine. Counters:
//   ours_ms  the engine: transforms to bodies, Box2D's step, trigger contacts to components
//   bare_ms  Box2D alone: SetTransform of every moved body, then b2World::Step
//   ratio    ours / bare
//   pairs    trigger pairs overlapping after a step, on average (contacts delivered each step)
// Arguments: moved triggers, pixels per metre.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/testing/Harness.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kWidth = 480, kHeight = 270;  // the play area, in art pixels
constexpr int kEnemies = 30;

struct Mover {
    float x, y, vx, vy;
    void advance() {
        x += vx * kStep;
        y += vy * kStep;
        if (x < -kWidth / 2) x += kWidth;
        if (x > kWidth / 2) x -= kWidth;
        if (y < -kHeight / 2) y += kHeight;
        if (y > kHeight / 2) y -= kHeight;
    }
};

// A fixed, repeatable crowd: shots at 150 to 400 px/s in all directions, enemies roaming slowly.
struct Crowd {
    std::vector<Mover> shots, enemies;
    Crowd(int n) {
        std::uint32_t s = 12345;
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
        };
        auto make = [&](float minSpeed, float maxSpeed) {
            const float a = next() * 6.2831853f, v = minSpeed + next() * (maxSpeed - minSpeed);
            return Mover{(next() - 0.5f) * kWidth, (next() - 0.5f) * kHeight, v * std::cos(a), v * std::sin(a)};
        };
        for (int i = 0; i < n; ++i) shots.push_back(make(150, 400));
        for (int i = 0; i < kEnemies; ++i) enemies.push_back(make(10, 40));
    }
    void advance() {
        for (auto& m : shots) m.advance();
        for (auto& m : enemies) m.advance();
    }
};

// Counts contacts the way a damage trigger would look at them.
struct Hits : engine::Component {
    long long* count;
    explicit Hits(long long* c) : count(c) {}
    void onTriggerEnter(engine::Collider&) override { ++*count; }
    void onTriggerStay(engine::Collider&) override { ++*count; }
};

struct Engine {
    engine::testing::Harness h{kStep};
    std::vector<engine::Object*> shots, enemies;
    long long contacts = 0;
    Engine(const Crowd& c, float ppm) {
        engine::Physics::of(h.world()).setPixelsPerMetre(ppm);
        const int shotLayer = engine::PhysicsLayers::nameToLayer("PlayerShot");
        const int enemyLayer = engine::PhysicsLayers::nameToLayer("Enemy");
        for (const auto& m : c.shots) {
            engine::Object* o = h.object("Shot");
            o->layer = shotLayer;
            o->transform().setPosition({m.x, m.y});
            auto* b = o->addComponent<engine::BoxCollider>();
            b->size = {3, 6};
            b->isTrigger = true;
            o->addComponent<Hits>(&contacts);
            shots.push_back(o);
        }
        for (const auto& m : c.enemies) {
            engine::Object* o = h.object("Enemy");
            o->layer = enemyLayer;
            o->transform().setPosition({m.x, m.y});
            o->addComponent<engine::BoxCollider>()->size = {24, 24};
            enemies.push_back(o);
        }
    }
    void place(const Crowd& c) {
        for (std::size_t i = 0; i < shots.size(); ++i) shots[i]->transform().setPosition({c.shots[i].x, c.shots[i].y});
        for (std::size_t i = 0; i < enemies.size(); ++i)
            enemies[i]->transform().setPosition({c.enemies[i].x, c.enemies[i].y});
    }
    void step() { engine::Physics::of(h.world()).step(kStep); }
};

// The same bodies as the engine makes them: dynamic, no gravity, never sleeping,
// sensor boxes for the shots; static solid boxes for the enemies.
struct Bare {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> shots, enemies;
    float inv;
    Bare(const Crowd& c, float ppm) : inv(1.0f / ppm) {
        world.SetAllowSleeping(false);
        for (const auto& m : c.shots) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.gravityScale = 0;
            d.fixedRotation = true;
            d.allowSleep = false;
            d.position.Set(m.x * inv, m.y * inv);
            b2Body* b = world.CreateBody(&d);
            b2PolygonShape s;
            s.SetAsBox(1.5f * inv, 3 * inv);
            s.m_radius = 0;
            b2FixtureDef f;
            f.shape = &s;
            f.isSensor = true;
            f.filter.categoryBits = 1;
            f.filter.maskBits = 2;
            b->CreateFixture(&f);
            shots.push_back(b);
        }
        for (const auto& m : c.enemies) {
            b2BodyDef d;
            d.position.Set(m.x * inv, m.y * inv);
            b2Body* b = world.CreateBody(&d);
            b2PolygonShape s;
            s.SetAsBox(12 * inv, 12 * inv);
            b2FixtureDef f;
            f.shape = &s;
            f.filter.categoryBits = 2;
            f.filter.maskBits = 1;
            b->CreateFixture(&f);
            enemies.push_back(b);
        }
    }
    void step(const Crowd& c) {
        for (std::size_t i = 0; i < shots.size(); ++i)
            shots[i]->SetTransform(b2Vec2(c.shots[i].x * inv, c.shots[i].y * inv), 0);
        for (std::size_t i = 0; i < enemies.size(); ++i)
            enemies[i]->SetTransform(b2Vec2(c.enemies[i].x * inv, c.enemies[i].y * inv), 0);
        world.Step(kStep, 8, 3);
    }
};

void BM_MovedTriggerStep(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    const int n = static_cast<int>(state.range(0));
    const float ppm = static_cast<float>(state.range(1));
    Crowd crowd(n);
    Engine ours(crowd, ppm);
    Bare bare(crowd, ppm);
    // Warm up: bodies made, pairs found, pools grown.
    for (int i = 0; i < 20; ++i) {
        crowd.advance();
        ours.place(crowd);
        ours.step();
        bare.step(crowd);
    }
    using Clock = std::chrono::steady_clock;
    double oursNs = 0, bareNs = 0;
    long long steps = 0;
    double pairs = 0;
    for (auto _ : state) {
        crowd.advance();
        const auto t0 = Clock::now();
        ours.place(crowd);  // the game's own moves, setting transforms
        ours.step();
        const auto t1 = Clock::now();
        bare.step(crowd);
        const auto t2 = Clock::now();
        pairs += static_cast<double>(engine::Physics::of(ours.h.world()).overlapCount());
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++steps;
    }
    state.counters["ours_ms"] = oursNs / static_cast<double>(steps) / 1e6;
    state.counters["bare_ms"] = bareNs / static_cast<double>(steps) / 1e6;
    state.counters["ratio"] = oursNs / bareNs;
    state.counters["pairs"] = pairs / static_cast<double>(steps);
    state.counters["bare_contacts"] = static_cast<double>(bare.world.GetContactCount());
    benchmark::DoNotOptimize(ours.contacts);
}

}  // namespace

// The game's scale first (500 moved triggers is the target), the crowd from 300 to
// 10,000, then the scales compared.
BENCHMARK(BM_MovedTriggerStep)
    ->ArgNames({"triggers", "ppm"})
    ->Args({500, 8})
    ->Args({300, 8})
    ->Args({1000, 8})
    ->Args({3000, 8})
    ->Args({10000, 8})
    ->ArgsProduct({{300, 3000}, {1, 16, 32, 100}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
