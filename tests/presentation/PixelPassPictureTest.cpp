// The pixel pass on the real headless renderer: the opaque scale-up of the
// game-resolution picture gives exactly the picture of the blended copy it
// replaced, at every screen size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

std::vector<std::uint32_t> screenPixels() {
    Graphics::setTarget(nullptr);
    std::vector<std::uint32_t> px;
    SizeI size;
    EXPECT_TRUE(Graphics::readPixels(px, size));
    return px;
}

}  // namespace

TEST(PixelPassPicture, OpaqueScaleUpIsPixelIdenticalToTheBlendedCopy) {
    const SizeI screens[] = {{1920, 1080}, {2400, 1080}, {1280, 720}, {1366, 768}, {1600, 900}, {480, 270}};
    for (const SizeI screen : screens) {
        PlatformOptions o;
        o.headless = true;
        o.width = screen.w;
        o.height = screen.h;
        ASSERT_TRUE(Platform::init(o));
        // An opaque art picture of noise: any column or row sampled differently shows.
        const SizeI art{480, screen.w == 2400 ? 216 : 270};
        Random::seed(7);
        std::vector<std::uint32_t> noise(static_cast<std::size_t>(art.w * art.h));
        for (auto& p : noise) p = (static_cast<std::uint32_t>(Random::range(0, 1 << 24)) << 8) | 0xFFu;
        auto picture = Texture::fromPixels(art.w, art.h, noise);
        ASSERT_TRUE(picture);
        picture->setFilterMode(FilterMode::Point);
        const RectF all{0, 0, float(screen.w), float(screen.h)};

        Graphics::setTarget(nullptr);
        Graphics::clear(Color::black());
        Graphics::drawTexture(*picture, all);
        const auto blended = screenPixels();
        Graphics::clear(Color::black());
        const RectI whole{0, 0, screen.w, screen.h};
        Graphics::blit(*picture, nullptr, &whole);
        const auto opaque = screenPixels();
        ASSERT_EQ(blended.size(), opaque.size());
        long differing = 0;
        for (std::size_t i = 0; i < blended.size(); ++i) differing += blended[i] != opaque[i];
        EXPECT_EQ(differing, 0) << screen.w << "x" << screen.h;
        Platform::shutdown();
    }
}
