// Data costs: loading a scene file of 200 objects with 3 components each, and
// spawning a template of 10 objects from its ready description.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Only speed and direction affect the movement; snap is there as a boolean for the loader to fill.
struct BenchMover : Component {
    float speed = 1;
    Vec2 direction{0, 1};
    bool snap = true;
    void update() override { transform().translate(Vec3(direction * speed * 0.001f)); }
};
// Its registered fields cover a whole number, a fraction, a text, an object reference and a list,
// so loading one exercises several kinds of value. The counter fired is not registered and so is
// not set from the file.
struct BenchShooter : Component {
    int ammo = 10;
    float cooldown = 0.5f;
    std::string label;
    Ref<Object> target;
    std::vector<int> pattern;
    int fired = 0;  // run time
    void fire() { ++fired; }
};
// Enabling raises onActivate at once. In the generated files that list holds the Fire operation of
// BenchShooter, so the cost of a bound call is part of bringing an object to life.
struct BenchRelay : Component {
    ListenerList<> onActivate;
    Ref<BenchShooter> shooter;
    Color tint;
    void onEnable() override { onActivate.raise(); }
};

// The names given here must match the "type", field and "operation" strings that object() writes,
// since the files refer to components by these texts alone. Each Folder calls this again, so it
// runs more than once in a process.
void registerBenchComponents() {
    auto& r = Registry::get();
    r.component<BenchMover>("BenchMover")
        .field("speed", &BenchMover::speed)
        .field("direction", &BenchMover::direction)
        .field("snap", &BenchMover::snap);
    r.component<BenchShooter>("BenchShooter")
        .field("ammo", &BenchShooter::ammo)
        .field("cooldown", &BenchShooter::cooldown)
        .field("label", &BenchShooter::label)
        .field("target", &BenchShooter::target)
        .field("pattern", &BenchShooter::pattern)
        .op("Fire", &BenchShooter::fire);
    r.component<BenchRelay>("BenchRelay")
        .field("onActivate", &BenchRelay::onActivate)
        .field("shooter", &BenchRelay::shooter)
        .field("tint", &BenchRelay::tint);
}

// One object of the generated files: three components, a reference and a bound entry.
std::string object(const std::string& name, const std::string& path, const std::string& children) {
    // The arguments are pasted in without escaping, so they must not contain quotes or
    // backslashes. The children text must be objects already joined by commas; an empty string
    // gives an empty list.
    return R"({"name": ")" + name + R"(", "position": [1, 2], "components": [
      {"type": "BenchMover", "fields": {"speed": 2.5, "direction": [1, 0], "snap": false}},
      {"type": "BenchShooter", "fields": {"ammo": 30, "cooldown": 0.25, "label": "gun", "target": ")" + path + R"(", "pattern": [1, 2, 3]}},
      {"type": "BenchRelay", "fields": {"shooter": ".", "tint": "#FF8000", "onActivate": [{"component": "BenchShooter", "operation": "Fire"}]}}
    ], "children": [)" + children + "]}";
}

// A temporary assets root that must be made before a benchmark loads its scene or template. It
// also registers the component types those files name.
struct Folder {
    std::string root;
    Folder() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench-data-XXXXXX";
        root = mkdtemp(pattern);
        Application::setSetting("assets", root);
        std::filesystem::create_directories(root + "/scenes");
        std::filesystem::create_directories(root + "/templates");
        Log::setConsoleOutput(false);
        registerDataComponents();
        registerBenchComponents();
    }
    ~Folder() {
        // The next Folder writes its files under another root, so assets kept from this one must
        // not outlive it.
        Assets::clearCache();
        Application::clearSettings();
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // caller loads it. The subfolder must already exist; the constructor makes scenes and
    // templates.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root + "/" + rel) << text; }
};

// 200 objects (20 roots of 10 each), 600 components, read from the file each time.
void BM_LoadScene200Objects(benchmark::State& state) {
    Folder f;
    std::string roots;
    for (int r = 0; r < 20; ++r) {
        std::string kids;
        // References run both ways: each child targets its root, and each root its first child.
        // For r = 3, c0 to c8 target "r3" while r3 targets "r3/c0".
        for (int c = 0; c < 9; ++c) kids += (c ? "," : "") + object("c" + std::to_string(c), "r" + std::to_string(r), "");
        roots += (r ? "," : "") + object("r" + std::to_string(r), "r" + std::to_string(r) + "/c0", kids);
    }
    f.write("scenes/Big.json", "{\"objects\": [" + roots + "]}");
    testing::Harness h;
    auto& scenes = h.world().scenes();
    scenes.setSource(std::make_shared<JsonSceneSource>());
    for (auto _ : state) {
        if (!scenes.loadSceneNow("Big")) state.SkipWithError("the scene did not load");
    }
    // 20 roots with 9 children each make 20 * 10 = 200. As the scene is loaded many times into one
    // world, the check also fails if objects of an earlier load remain.
    if (h.world().objectCount() != 200) state.SkipWithError("wrong object count");
    state.counters["objects"] = 200;
    state.counters["components"] = 600;
}
BENCHMARK(BM_LoadScene200Objects)->Unit(benchmark::kMillisecond);

// A template of 10 objects (a root and 9 children), 30 components.
void BM_SpawnTemplate10Objects(benchmark::State& state) {
    Folder f;
    std::string kids;
    // Targets are mirrored among the children: c0 points at Enemy/c8, c8 at Enemy/c0, and c4 at
    // itself.
    for (int c = 0; c < 9; ++c) kids += (c ? "," : "") + object("c" + std::to_string(c), "Enemy/c" + std::to_string(8 - c), "");
    f.write("templates/Enemy.json", object("Enemy", "Enemy/c0", kids));
    // Fetched once before the loop, so reading and parsing the file is not part of the spawn time.
    auto t = Assets::get<const ObjectTemplate>("template", "Enemy");
    if (!t) {
        state.SkipWithError("the template did not load");
        return;
    }
    testing::Harness h;
    int spawned = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.world().spawn(*t, Vec3(1, 2, 0)));
        // The world is emptied after every 200 spawns, which keeps it to about 200 * 10 = 2000
        // objects however many iterations run. The timer is paused so that the removal is not
        // counted as spawning.
        if (++spawned % 200 == 0) {
            state.PauseTiming();
            h.world().clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = 10;
}
BENCHMARK(BM_SpawnTemplate10Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
