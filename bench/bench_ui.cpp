// Interface costs in the software renderer at 1920 x 1080: a screen of 100 text
// labels with colour tags and 50 images, drawn as the interface draw pass draws
// them (lay out, build the draw list, draw it with the drawing API), with the
// labels' pixels made once. Also the same screen drawn through a camera into its
// 480 x 270 pixel-pass picture, and the cost of making a label's pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

bool startPlatform() {
    static bool ok = [] {
        Log::setConsoleOutput(false);
        PlatformOptions o;
        o.headless = true;
        o.width = 1920;
        o.height = 1080;
        return Platform::init(o);
    }();
    return ok;
}

// Pixels of the current target that something was drawn on (proof that the loop drew).
long litPixels() {
    std::vector<std::uint32_t> px;
    SizeI size;
    if (!Graphics::readPixels(px, size)) return -1;
    long n = 0;
    for (auto p : px) n += (p & 0xFFFFFF00u) != 0;
    return n;
}

// 100 labels in a 5 x 20 grid and 50 images of 24 x 24 art pixels, on one canvas;
// sliced images are framed panels (nine pieces each, 6-pixel border).
ui::Canvas* buildScreen(testing::Harness& h, ui::Canvas::Mode mode, int images = 50, int labels = 100,
                        bool sliced = false) {
    auto* root = h.object("Canvas");
    auto* canvas = root->addComponent<ui::Canvas>();
    canvas->mode = mode;
    root->addComponent<ui::CanvasScaler>();
    std::vector<std::uint32_t> pixels(std::size_t{24} * 24);
    for (int i = 0; i < 24 * 24; ++i) pixels[static_cast<std::size_t>(i)] = (i / 24 + i % 24) % 5 ? 0x3060A0FFu : 0u;
    auto sprite = Sprite::fromTexture(Texture::fromPixels(24, 24, pixels, "icon"));
    if (sliced) sprite->border = {6, 6, 6, 6};
    for (int i = 0; i < images; ++i) {
        auto* o = h.object("Image", root);
        auto* r = o->addComponent<ui::UiRect>();
        r->setAnchor({0, 1});
        const int row = i / 10;  // ten icons a row
        r->anchoredPosition = {14.0f + static_cast<float>(i % 10) * 46, -14.0f - static_cast<float>(row) * 50};
        r->sizeDelta = {24, 24};
        auto* img = o->addComponent<ui::Image>();
        img->sprite = sprite;
        if (sliced) img->type = ui::Image::Type::Sliced;
    }
    const char* tags[] = {"red", "yellow", "white", "#E7894EFF"};
    for (int i = 0; i < labels; ++i) {
        auto* o = h.object("Label", root);
        auto* r = o->addComponent<ui::UiRect>();
        r->setAnchor({0, 1});
        r->pivot = {0, 1};
        const int row = i / 5;  // five labels a row
        r->anchoredPosition = {4.0f + static_cast<float>(i % 5) * 95, -4.0f - static_cast<float>(row) * 13};
        r->sizeDelta = {92, 12};
        auto* l = o->addComponent<ui::Label>();
        l->text = std::string("<color=") + tags[i % 4] + ">Wave " + std::to_string(i) + "</color> <color=white>" +
                  std::to_string(i * 37) + "</color>";
    }
    return canvas;
}

void BM_UiScreenOverlay1080p(benchmark::State& state) {
    if (!startPlatform()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    testing::Harness h;
    ui::Canvas* canvas = buildScreen(h, ui::Canvas::Mode::Overlay, static_cast<int>(state.range(0)),
                                     static_cast<int>(state.range(1)), state.range(2) != 0);
    ui::DrawList list;
    canvas->buildDrawList(list);  // the labels make their pixels once
    Graphics::setTarget(nullptr);
    Graphics::clear(Color::black());
    for (auto _ : state) {
        list.clear();
        canvas->buildDrawList(list);
        ui::Canvas::paint(list);
        SDL_RenderFlush(Graphics::sdlRenderer());  // the renderer may batch: count the drawing itself
    }
    state.counters["draws"] = static_cast<double>(list.commands.size());
    state.counters["lit_pixels"] = static_cast<double>(litPixels());
}
// Arguments: images, labels, images sliced.
BENCHMARK(BM_UiScreenOverlay1080p)
    ->Args({50, 100, 0})
    ->Args({50, 100, 1})
    ->Args({50, 0, 0})
    ->Args({0, 100, 0})
    ->Unit(benchmark::kMillisecond);

void BM_UiScreenThroughPixelPass(benchmark::State& state) {
    if (!startPlatform()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    testing::Harness h;
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->renderSize = {480, 270};
    ui::Canvas* canvas = buildScreen(h, ui::Canvas::Mode::Camera);
    canvas->camera = Ref<Camera>(cam);
    auto target = Texture::renderTarget(480, 270);
    ui::DrawList list;
    canvas->buildDrawList(list);
    for (auto _ : state) {
        Graphics::TargetScope scope(target.get());
        list.clear();
        canvas->buildDrawList(list);
        ui::Canvas::paint(list);
        SDL_RenderFlush(Graphics::sdlRenderer());  // the renderer may batch: count the drawing itself
    }
    state.counters["draws"] = static_cast<double>(list.commands.size());
    Graphics::TargetScope scope(target.get());
    state.counters["lit_pixels"] = static_cast<double>(litPixels());
}
BENCHMARK(BM_UiScreenThroughPixelPass)->Unit(benchmark::kMillisecond);

// Making one label's pixels (a text change): layout and raster.
void BM_UiLabelRaster(benchmark::State& state) {
    testing::Harness h;
    ui::Canvas* canvas = buildScreen(h, ui::Canvas::Mode::Overlay);
    auto labels = canvas->object().getComponentInChildren<ui::Label>();
    ui::DrawList list;
    int n = 0;
    for (auto _ : state) {
        labels->text = "<color=yellow>Score</color> " + std::to_string(n++);
        list.clear();
        labels->draw(list, ui::DrawContext{{0, 0, 368, 48}, 1, 4, canvas});
    }
}
BENCHMARK(BM_UiLabelRaster)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
