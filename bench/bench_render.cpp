// The world picture of a level: 2,000 sprites (a quarter of them turned) drawn
// into the 480 × 270 game resolution and scaled up to a 1920 × 1080 screen by
// the software renderer, against SDL's renderer making the same draws by hand
// in the same run. Both present the frame.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kArtW = 480, kArtH = 270;

struct Placement {
    float x, y, angle;  // world units and degrees
};

// The same scene for both: positions inside the view, every fourth sprite turned.
std::vector<Placement> placements() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(-kArtW / 2.0f, kArtW / 2.0f), py(-kArtH / 2.0f, kArtH / 2.0f),
        pa(1.0f, 359.0f);
    std::vector<Placement> out;
    out.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) out.push_back({px(rng), py(rng), i % 4 == 0 ? pa(rng) : 0.0f});
    return out;
}

// A 16 × 16 sprite with a transparent border, like the game's enemies.
std::shared_ptr<Sprite> enemySprite() {
    std::vector<std::uint32_t> px(std::size_t{16} * 16, 0);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) px[static_cast<std::size_t>(y) * 16 + x] = (x + y) % 3 ? 0xC04020FF : 0xFFE080FF;
    return Sprite::fromTexture(Texture::fromPixels(16, 16, px, "enemy"));
}

struct Screen1080 {
    Screen1080() {
        Log::setConsoleOutput(false);
        PlatformOptions o;
        o.headless = true;
        o.width = 1920;
        o.height = 1080;
        ok = Platform::init(o);
    }
    ~Screen1080() { Platform::shutdown(); }
    bool ok = false;
};

void BM_EngineSprites2000To1080p(benchmark::State& state) {
    Screen1080 screen;
    if (!screen.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    testing::Harness h;
    Platform::attach(h.world());
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->orthographicSize = kArtH / 2.0f;
    cam->renderSize = {kArtW, kArtH};
    auto sprite = enemySprite();
    for (const Placement& p : placements()) {
        Object* o = h.object("Enemy");
        o->transform().setPosition({p.x, p.y, 0});
        o->transform().setRotation(p.angle);
        o->addComponent<SpriteRenderer>()->sprite = sprite;
    }
    h.frames(2);
    for (auto _ : state) h.world().runFrame(1.0f / 60.0f);
    state.counters["sprites"] = kSprites;
    Platform::detach(h.world());
}
BENCHMARK(BM_EngineSprites2000To1080p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison, the pixel pass done after the fact: the world drawn at the
// full 1920 × 1080, squeezed through 480 × 270 by a post-render hook and scaled
// up again. Sixteen times the pixels of the path above.
struct SqueezeHook : Component, PostRenderHook {
    void onRenderImage(Texture& source, Texture* destination) override {
        auto small = Texture::getTemporary(kArtW, kArtH);
        Graphics::blit(source, small.get());
        Graphics::blit(*small, destination);
        Texture::releaseTemporary(small);
    }
};

void BM_EngineSprites2000FullSizeThenSqueezed(benchmark::State& state) {
    Screen1080 screen;
    if (!screen.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    testing::Harness h;
    Platform::attach(h.world());
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->orthographicSize = kArtH / 2.0f;
    cam->object().addComponent<SqueezeHook>();
    auto sprite = enemySprite();
    for (const Placement& p : placements()) {
        Object* o = h.object("Enemy");
        o->transform().setPosition({p.x, p.y, 0});
        o->transform().setRotation(p.angle);
        o->addComponent<SpriteRenderer>()->sprite = sprite;
    }
    h.frames(2);
    for (auto _ : state) h.world().runFrame(1.0f / 60.0f);
    state.counters["sprites"] = kSprites;
    Platform::detach(h.world());
}
BENCHMARK(BM_EngineSprites2000FullSizeThenSqueezed)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The floor: the same draws straight through SDL's renderer.
void BM_SdlSprites2000To1080p(benchmark::State& state) {
    Screen1080 screen;
    if (!screen.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_Renderer* r = Platform::renderer();
    auto sprite = enemySprite();
    SDL_Texture* tex = sprite->texture->sdlTexture();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kArtW, kArtH);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
    struct Draw {
        SDL_FRect dst;
        double angle;
    };
    std::vector<Draw> draws;
    for (const Placement& p : placements())
        draws.push_back({{kArtW / 2.0f + p.x - 8, kArtH / 2.0f - p.y - 8, 16, 16}, -p.angle});
    const SDL_Rect src{0, 0, 16, 16};
    for (auto _ : state) {
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            if (d.angle == 0) SDL_RenderCopyF(r, tex, &src, &d.dst);
            else SDL_RenderCopyExF(r, tex, &src, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, target, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(target);
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_SdlSprites2000To1080p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
