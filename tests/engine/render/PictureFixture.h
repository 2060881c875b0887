#pragma once
// A software renderer drawing into a small surface, attached to the drawing API,
// and a world to put cameras and sprites in. Pixels read back as 0xRRGGBBAA.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace picture {

constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0x00FF00FF;
constexpr std::uint32_t kBlue = 0x0000FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A sprite of one colour, w × h pixels, pivot as given.
inline std::shared_ptr<engine::Sprite> solidSprite(int w, int h, std::uint32_t rgba, engine::Vec2 pivot = {0.5f, 0.5f}) {
    auto t = engine::Texture::fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), rgba));
    return engine::Sprite::fromTexture(t, pivot);
}

class PictureTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;

    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        engine::Graphics::attachRenderer(renderer_);
    }
    void TearDown() override {
        engine::Graphics::detachRenderer();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // A camera at the origin whose view is the 64 × 48 screen at one pixel per unit.
    engine::Camera* camera(float size = kH / 2.0f) {
        auto* c = h.object("Camera")->addComponent<engine::Camera>();
        c->orthographicSize = size;
        c->backgroundColor = engine::Color::black();
        return c;
    }
    engine::SpriteRenderer* sprite(const std::shared_ptr<engine::Sprite>& s, engine::Vec3 at) {
        auto* o = h.object("Sprite");
        o->transform().setPosition(at);
        auto* r = o->addComponent<engine::SpriteRenderer>();
        r->sprite = s;
        return r;
    }
    // Runs one frame and reads the screen back.
    void frame() {
        h.frames(1);
        engine::Graphics::setTarget(nullptr);
        ASSERT_TRUE(engine::Graphics::readPixels(pixels_, size_));
        ASSERT_EQ(size_.w, kW);
        ASSERT_EQ(size_.h, kH);
    }
    std::uint32_t at(int x, int y) const { return pixels_.at(static_cast<std::size_t>(y) * size_.w + x); }
    // Every pixel of the rectangle has the colour; the message names the first that does not.
    ::testing::AssertionResult filled(int x0, int y0, int w, int hgt, std::uint32_t rgba) const {
        for (int y = y0; y < y0 + hgt; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (at(x, y) != rgba)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << at(x, y)
                                                         << ", expected " << rgba;
        return ::testing::AssertionSuccess();
    }
    // How many pixels of the screen have the colour.
    int count(std::uint32_t rgba) const {
        int n = 0;
        for (auto p : pixels_) n += p == rgba ? 1 : 0;
        return n;
    }

    engine::testing::Harness h;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<std::uint32_t> pixels_;
    engine::SizeI size_;
};

}  // namespace picture
