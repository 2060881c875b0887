// The intro video's own path: decoding a picture of chapter 1's intro (480x270,
// VP9 4:4:4) into BGRA on the worker, and the main thread's upload of one
// picture into the streaming texture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"

namespace {

const std::string kIntro = engine::Assets::path("video/intro0.webm");

// One picture decoded and converted, read from the start again when the clip ends.
void BM_DecodeIntroPicture(benchmark::State& state) {
    auto open = [] {
        auto d = std::make_unique<engine::VideoDecoder>();
        d->open(kIntro, engine::VideoDecoder::Track::Picture);
        return d;
    };
    auto d = open();
    if (d->failed()) {
        state.SkipWithError(d->error().c_str());
        return;
    }
    engine::VideoFrame f;
    for (auto _ : state) {
        if (!d->nextFrame(f)) {
            state.PauseTiming();
            d = open();
            state.ResumeTiming();
            d->nextFrame(f);
        }
        benchmark::DoNotOptimize(f.pixels.data());
    }
}
BENCHMARK(BM_DecodeIntroPicture)->Unit(benchmark::kMillisecond);

// The whole sound track, as prepare() reads it before the first picture.
void BM_ReadIntroSoundTrack(benchmark::State& state) {
    for (auto _ : state) {
        engine::VideoDecoder d;
        engine::DecodedAudio a;
        if (!d.open(kIntro, engine::VideoDecoder::Track::Sound) || !d.readAllSound(a)) {
            state.SkipWithError(d.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(a.samples.data());
    }
}
BENCHMARK(BM_ReadIntroSoundTrack)->Unit(benchmark::kMillisecond);

// One picture written into the streaming texture's pixels (no renderer: the
// copy into the surface that update() always makes).
void BM_UploadPicture(benchmark::State& state) {
    auto t = engine::Texture::streaming(480, 270);
    std::vector<std::uint32_t> pixels(std::size_t{480} * 270, 0xFF336699u);
    for (auto _ : state) benchmark::DoNotOptimize(t->update(pixels.data(), 480 * 4));
}
BENCHMARK(BM_UploadPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
