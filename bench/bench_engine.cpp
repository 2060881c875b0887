// Engine core costs: per-frame ticks, resuming routines, spawning and removing templates.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Routine.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct Spinner : Component {
    float angle = 0;
    void update() override { angle += 1.0f; }
};

// 10,000 active objects, each with one trivial frame tick.
void BM_FrameTicks10k(benchmark::State& state) {
    testing::Harness h(0.001f);  // no physics steps due: the frame is ticks only
    for (int i = 0; i < 10000; ++i) h.object("o")->addComponent<Spinner>();
    h.frames(2);
    for (auto _ : state) h.world().runFrame(0.001f);
    state.counters["objects"] = 10000;
}
BENCHMARK(BM_FrameTicks10k)->Unit(benchmark::kMillisecond);

struct Waiter : Component {
    int resumes = 0;
    Routine loop() {
        for (;;) {
            co_await WaitForSeconds{0.04f};
            ++resumes;
        }
    }
};

// 10,000 routines waiting 0.04 s; each measured frame is one where all of them resume.
void BM_Resume10kRoutines(benchmark::State& state) {
    testing::Harness h(0.04f);
    h.world().time().fixedDeltaTime = 1.0f;  // keep physics out of the figure
    auto* host = h.object("host")->addComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) host->startRoutine(host->loop());
    h.frames(1);
    for (auto _ : state) h.world().runFrame(0.04f);
    if (host->resumes < 10000 * static_cast<int>(state.iterations())) state.SkipWithError("routines did not resume");
    state.counters["routines"] = 10000;
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMillisecond);

struct A : Component {
    int v = 0;
    void onCreate() override { v = 1; }
};
struct B : Component {
    float f = 0;
    void update() override { f += 1; }
};
struct C : Component {
    Vec3 p;
    void onStart() override { p = transform().position(); }
};

// 1,000 template instances of 3 components each spawned and removed within one frame.
void BM_SpawnAndRemove1000(benchmark::State& state) {
    testing::Harness h(0.001f);
    CodeTemplate tmpl("unit", [](World& w, Object* parent) {
        Object* o = w.createObjectForBuilding("unit", parent);
        o->addComponent<A>();
        o->addComponent<B>();
        o->addComponent<C>();
        return o;
    });
    std::vector<Object*> spawned(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) spawned[static_cast<std::size_t>(i)] = h.world().spawn(tmpl, {float(i), 0, 0});
        for (Object* o : spawned) h.world().destroy(o);
        h.world().runFrame(0.001f);
    }
    if (h.world().objectCount() != 0) state.SkipWithError("objects left behind");
}
BENCHMARK(BM_SpawnAndRemove1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
