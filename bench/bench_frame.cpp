// A whole frame of the first level in the middle of a fight, pixels made by the
// software renderer at 1280 x 720 and 1920 x 1080, beside SDL's own floor for
// the same picture, in the same run: the very draws of that frame (its sprites,
// particles, the interface's fills and pictures, the opaque scale-up), recorded
// from the drawing API and replayed straight through SDL's renderer, then
// presented. The two alternate, frame by frame, so that both see the same load.
//
// The level runs through the game's own start-up and frame loop (app::runGame,
// the platform's headless software renderer, Return presses for the dialogs as
// real SDL events, every frame drawn). The fight is frozen (time scale 0) once
// reached: every measured frame runs the whole frame (input, ticks, the
// interface's layout, the world's sorting, culling and drawing, the pixel
// pass, present) for the same picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/HitFeel.h"
#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/data/DataTemplate.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "core/Services.h"
#include "ui/Dialogs.h"

namespace {

using engine::Graphics;

SDL_Event key(SDL_Keycode sym, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One recorded frame, straight through SDL.
void replay(SDL_Renderer* r, const std::vector<Graphics::Call>& calls) {
    std::vector<SDL_FRect> rects;
    for (const Graphics::Call& c : calls) {
        switch (c.kind) {
        case Graphics::Call::Kind::Target: SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(c.sdlTexture)); break;
        case Graphics::Call::Kind::Clear:
            SDL_SetRenderDrawColor(r, channel(c.color.r), channel(c.color.g), channel(c.color.b), channel(c.color.a));
            SDL_RenderClear(r);
            break;
        case Graphics::Call::Kind::Clip: {
            const SDL_Rect clip{c.clipRect.x, c.clipRect.y, c.clipRect.w, c.clipRect.h};
            SDL_RenderSetClipRect(r, c.clipOff ? nullptr : &clip);
            break;
        }
        case Graphics::Call::Kind::Fill:
            rects.clear();
            for (const auto& f : c.rects) rects.push_back({f.x, f.y, f.w, f.h});
            SDL_SetRenderDrawBlendMode(r, c.multiply ? SDL_BLENDMODE_MOD : c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, channel(c.color.r), channel(c.color.g), channel(c.color.b),
                                   c.multiply ? 255 : channel(c.color.a));
            SDL_RenderFillRectsF(r, rects.data(), static_cast<int>(rects.size()));
            break;
        case Graphics::Call::Kind::Copy: {
            auto* t = static_cast<SDL_Texture*>(c.sdlTexture);
            SDL_SetTextureBlendMode(t, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(t, channel(c.color.r), channel(c.color.g), channel(c.color.b));
            SDL_SetTextureAlphaMod(t, channel(c.color.a));
            const SDL_Rect src{c.srcRect.x, c.srcRect.y, c.srcRect.w, c.srcRect.h};
            const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
            if (c.wholeTarget) {
                SDL_RenderCopy(r, t, nullptr, nullptr);
            } else if (c.angle == 0 && c.flip == engine::Flip::None) {
                SDL_RenderCopyF(r, t, c.wholeSource ? nullptr : &src, &dst);
            } else {
                const SDL_FPoint centre{c.center.x, c.center.y};
                int flip = SDL_FLIP_NONE;
                if (engine::hasFlip(c.flip, engine::Flip::X)) flip |= SDL_FLIP_HORIZONTAL;
                if (engine::hasFlip(c.flip, engine::Flip::Y)) flip |= SDL_FLIP_VERTICAL;
                SDL_RenderCopyExF(r, t, c.wholeSource ? nullptr : &src, &dst, c.angle, &centre,
                                  static_cast<SDL_RendererFlip>(flip));
            }
            break;
        }
        }
    }
    SDL_RenderPresent(r);
}

void BM_Level0FrameMidFight(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    const std::string data = (std::filesystem::temp_directory_path() / ("bench_frame_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    app::Options o;
    o.headless = true;
    o.scene = "Level0";
    o.seed = 5;
    o.frames = 60LL * 150;
    o.dataDir = data;
    o.windowWidth = static_cast<int>(state.range(0));
    o.windowHeight = static_cast<int>(state.range(1));
    // Third argument 1: the same fight with hit flashes on every enemy, kill bursts and the view shaking.
    const bool feel = state.range(2) != 0;
    constexpr int kFeelFrames = 12;
    o.settings = {{"draw_every_frame", "1"}};
    // BENCH_SET="season=spring assets=/tmp/old/assets": settings of the run, to compare seasons or data.
    if (const char* set = std::getenv("BENCH_SET")) {
        std::istringstream words(set);
        for (std::string w; words >> w;)
            if (const auto eq = w.find('='); eq != std::string::npos && eq > 0) o.settings.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    bool held = false, measured = false, burst = false;
    engine::Ref<game::Dialogs> dialogs;
    int fighting = 0;
    std::size_t enemies = 0, drawCalls = 0;
    double ours = 0, floor = 0;
    // The game's own start-up and loop; the fight is measured from inside it.
    app::runGame(o, [&](engine::World& world, long long frame) {
        if (measured) return;
        if (frame == 10) {
            SDL_Event fire = key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
            SDL_PushEvent(&fire);
        }
        // The dialog pages turned until the first wave's enemies are on the
        // screen, then a second and a half of fighting.
        if (!dialogs && frame % 30 == 0) dialogs = world.findComponent<game::Dialogs>();
        if (held || (dialogs && dialogs->DialogActive())) {
            SDL_Event e = key(SDLK_RETURN, SDL_SCANCODE_RETURN, !held);
            SDL_PushEvent(&e);
            held = !held;
        }
        const auto living = world.findComponents<game::Enemy>();
        enemies = living.size();
        if (enemies >= 3) ++fighting;
        if (fighting < 90 - kFeelFrames) return;
        if (feel && !burst) {
            burst = true;
            // A blow at every enemy, a kill burst of each size beside them and the
            // player's hit shaking the view, a few frames before the picture stands still.
            static const char* const kBursts[] = {"EffectExplosionSmall", "EffectExplosionMedium", "EffectExplosionLarge"};
            int i = 0;
            for (game::Enemy* e : living) {
                const engine::Vec3 at = e->object().transform().position();
                if (auto t = engine::loadTemplateFile(kBursts[i++ % 3])) world.spawn(*t, at + engine::Vec3{12, -10, 0});
            }
            game::feel::shake(10.0f, 3.0f);
        }
        if (fighting < 90) return;
        if (feel)
            for (game::Enemy* e : world.findComponents<game::Enemy>())
            {
                std::vector<engine::SpriteRenderer*> sprites;
                e->object().getComponentsInChildren(sprites);
                for (engine::SpriteRenderer* r : sprites) r->flash = 1;
            }

        engine::Time::setTimeScale(0);  // the fight stands still: the same picture every frame
        world.runFrame(1.0f / 60.0f);
        if (const char* shot = std::getenv("BENCH_FRAME_SHOT")) engine::Platform::saveScreenshot(shot);
        std::vector<Graphics::Call> calls;
        Graphics::setRecorder(&calls);
        world.runFrame(1.0f / 60.0f);
        Graphics::setRecorder(nullptr);
        drawCalls = calls.size();
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            world.runFrame(1.0f / 60.0f);
            const auto t1 = Clock::now();
            replay(engine::Platform::renderer(), calls);
            const auto t2 = Clock::now();
            ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
            floor += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        engine::Time::setTimeScale(1);
        measured = true;
        world.requestQuit();
    });
    std::filesystem::remove_all(data);
    if (!measured) {
        state.SkipWithError("the fight was not reached");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["frame_ms"] = ours / n;
    state.counters["sdl_floor_ms"] = floor / n;
    state.counters["frame_over_floor"] = floor > 0 ? ours / floor : 0;
}
BENCHMARK(BM_Level0FrameMidFight)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The way the scene fade used to be drawn: black blended over the whole screen in
// the interface pass, after the picture had been scaled up.
struct ScreenOverlayFade : engine::Component {
    bool on = false;
    void onGui() override {
        if (on) game::services::drawFadeOverlay(0.5f);
    }
};

// Frames of the same frozen fight, in turn: plain; with the scene fade at half
// opacity as the game draws it now (into the 480-column picture before the
// scale-up); and with the same fade blended over the whole screen, as it was.
void BM_Level0FadeFrame(benchmark::State& state) {
    engine::Log::setConsoleOutput(false);
    const std::string data = (std::filesystem::temp_directory_path() / ("bench_fade_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    app::Options o;
    o.headless = true;
    o.scene = "Level0";
    o.seed = 5;
    o.frames = 60LL * 150;
    o.dataDir = data;
    o.windowWidth = static_cast<int>(state.range(0));
    o.windowHeight = static_cast<int>(state.range(1));
    o.settings = {{"draw_every_frame", "1"}};
    bool held = false, measured = false;
    engine::Ref<game::Dialogs> dialogs;
    int fighting = 0;
    double plain = 0, faded = 0, overlay = 0;
    app::runGame(o, [&](engine::World& world, long long frame) {
        if (measured) return;
        if (!dialogs && frame % 30 == 0) dialogs = world.findComponent<game::Dialogs>();
        if (held || (dialogs && dialogs->DialogActive())) {
            SDL_Event e = key(SDLK_RETURN, SDL_SCANCODE_RETURN, !held);
            SDL_PushEvent(&e);
            held = !held;
        }
        if (world.findComponents<game::Enemy>().size() >= 3) ++fighting;
        if (fighting < 90) return;
        engine::Time::setTimeScale(0);
        auto* old = world.createObject("Bench overlay fade")->addComponent<ScreenOverlayFade>();
        engine::RenderSystem& render = engine::RenderSystem::of(world);
        world.runFrame(1.0f / 60.0f);
        using Clock = std::chrono::steady_clock;
        auto timed = [&](double& sum, auto&& before) {
            before();
            const auto t0 = Clock::now();
            world.runFrame(1.0f / 60.0f);
            sum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        for (auto _ : state) {
            timed(plain, [] {});
            timed(faded, [&] { render.fadePicture({0, 0, 0, 0.5f}); });
            old->on = true;
            timed(overlay, [] {});
            old->on = false;
        }
        if (const char* shot = std::getenv("BENCH_FADE_SHOT")) {
            render.fadePicture({0, 0, 0, 0.5f});
            world.runFrame(1.0f / 60.0f);
            engine::Platform::saveScreenshot(shot);
        }
        engine::Time::setTimeScale(1);
        measured = true;
        world.requestQuit();
    });
    std::filesystem::remove_all(data);
    if (!measured) {
        state.SkipWithError("the fight was not reached");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / n;
    state.counters["fade_ms"] = faded / n;
    state.counters["overlay_ms"] = overlay / n;
    state.counters["fade_over_plain"] = plain > 0 ? faded / plain : 0;
    state.counters["overlay_over_plain"] = plain > 0 ? overlay / plain : 0;
}
BENCHMARK(BM_Level0FadeFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2400, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
