// A whole level simulated headless: the first level of chapter 1 from its scene
// file, at 60 frames a second of game time, from the first frame until the
// level has ended (the unarmed player is shot down) and its results have been
// counted up. The dialog pages are confirmed with a key as soon as each waits.
// The figure is game time over wall time ("x_realtime").
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneData.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/l10n/Localization.h"
#include "level/SpawnManager.h"
#include "ui/Dialogs.h"

namespace {

SDL_Event key(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

struct LevelRun {
    double gameSeconds = 0;
    bool ended = false;
};

LevelRun playLevel(engine::World& world) {
    const float dt = 1.0f / 60.0f;
    LevelRun run;
    bool held = false;
    world.beginFrame().add(&run, [&] {
        game::Dialogs* d = world.findComponent<game::Dialogs>();
        const bool waiting = d && d->DialogActive();
        if (held || waiting) {
            engine::Input::handleEvent(key(!held));
            held = !held;
        }
    });
    for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
        world.runFrame(dt);
        game::SpawnManager* sm = game::SpawnManager::spawnManager();
        if (sm && sm->finish && !sm->announcing()) {
            run.ended = true;
            break;
        }
    }
    world.beginFrame().remove(&run);
    run.gameSeconds = engine::Time::time();
    return run;
}

void BM_WholeLevelHeadless(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    engine::Audio::start(true);
    engine::InputMapping::loadBindings();
    engine::Localization localization;
    double game = 0, wall = 0;
    int ended = 0, runs = 0;
    for (auto _ : state) {
        engine::Random::seed(static_cast<std::uint64_t>(runs) + 1);
        engine::World world;
        app::registerComponents();
        world.scenes().setSceneList(engine::readSceneList());
        world.scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        engine::Object* gm = world.createObjectForBuilding("GameManager");
        gm->addComponent<game::GameManager>();
        world.finishBuilding(gm);
        world.dontDestroyOnLoad(gm);
        if (!world.scenes().loadSceneNow("Level0")) {
            state.SkipWithError("Level0 does not load");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const LevelRun r = playLevel(world);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += r.gameSeconds;
        ended += r.ended;
        ++runs;
        world.clear();
        engine::Input::reset();
    }
    engine::Audio::shutdown();
    state.counters["game_seconds"] = runs ? game / runs : 0;
    state.counters["levels_ended"] = ended;
    state.counters["x_realtime"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_WholeLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading a level scene as a scene change does: read and check the file (its
// templates are read once and kept), then build every object with its values
// and run the creation hooks. Level0 is six template instances and two objects.
void BM_LoadLevelScene(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    engine::Audio::start(true);
    engine::Localization localization;
    engine::World world;
    app::registerComponents();
    world.scenes().setSceneList(engine::readSceneList());
    world.scenes().setSource(std::make_shared<engine::JsonSceneSource>());
    std::size_t objects = 0;
    for (auto _ : state) {
        if (!world.scenes().loadSceneNow("Level0")) {
            state.SkipWithError("Level0 does not load");
            break;
        }
        state.PauseTiming();
        objects = world.objectCount();
        world.clear();
        state.ResumeTiming();
    }
    engine::Audio::shutdown();
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

// The same level through the product's own path, what `build/game --headless
// --scene Level0` runs: the app's start-up and frame loop, the platform with
// its headless software renderer and event pump, and Return presses pushed as
// real SDL events while a dialog page waits; it quits through the normal path
// once the level has ended. Wall time runs from the first frame to the last. Argument 0: frames make no pixels (the default of a
// headless run without screenshots); 1: draw_every_frame=1, every frame drawn
// at 1280 x 720 and presented.
void BM_WholeLevelThroughTheGame(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    const std::string data = (std::filesystem::temp_directory_path() / ("bench_level_" + std::to_string(::getpid()))).string();
    double game = 0, wall = 0;
    int ended = 0, runs = 0, failed = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        app::Options o;
        o.headless = true;
        o.scene = "Level0";
        o.seed = static_cast<std::uint64_t>(runs) + 1;
        o.frames = 60LL * 60 * 10;
        o.dataDir = data;
        o.settings = {{"draw_every_frame", state.range(0) ? "1" : "0"}};
        bool held = false, over = false;
        double seconds = 0;
        engine::Ref<game::Dialogs> dialogs;  // looked up now and then, not every frame: the search walks the world
        // Wall time from the first frame to the quit: the start-up (fonts, texts, the scene) is no game time.
        std::chrono::steady_clock::time_point first, last;
        const int code = app::runGame(o, [&](engine::World& world, long long frame) {
            last = std::chrono::steady_clock::now();
            if (frame == 0) first = last;
            seconds = world.time().time;
            game::SpawnManager* sm = game::SpawnManager::spawnManager();
            if (!over && sm && sm->finish && !sm->announcing()) {
                over = true;
                world.requestQuit();
                return;
            }
            if (!dialogs && frame % 30 == 0) dialogs = world.findComponent<game::Dialogs>();
            if (held || (dialogs && dialogs->DialogActive())) {
                SDL_Event e = key(!held);
                SDL_PushEvent(&e);
                held = !held;
            }
        });
        wall += std::chrono::duration<double>(last - first).count();
        failed += code != 0;
        game += seconds;
        ended += over;
        ++runs;
    }
    std::filesystem::remove_all(data);
    if (failed) state.SkipWithError("the game did not exit cleanly");
    state.counters["game_seconds"] = runs ? game / runs : 0;
    state.counters["levels_ended"] = ended;
    state.counters["x_realtime"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_WholeLevelThroughTheGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
