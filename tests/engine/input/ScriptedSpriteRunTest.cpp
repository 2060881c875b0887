// A headless run steered by scripted keys: a sprite moved by the "Move
// Horizontal" action, and two screenshots of the platform that show where it was.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Moves its object by speed times the frame time along x, so the distance depends on how long the
// key is held. The 2 pixels a frame counted on below mean frames of 1/60 s: 120 / 60 = 2.
struct Mover : Component {
    float speed = 120;  // units (pixels) a second
    void update() override {
        const float h = InputMapping::player(0)->getAxisRaw("Move Horizontal");
        transform().setPosition(transform().position() + Vec3(h * speed * Time::deltaTime(), 0, 0));
    }
};

// The leftmost column of the screenshot holding a pure red pixel, or -1.
int redLeftEdge(const fs::path& png) {
    // A file that is missing or cannot be decoded gives -1 too, so the test's ASSERT_GE checks
    // also catch a screenshot that was never written.
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return -1;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the p[0] to
    // p[2] test below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int edge = -1;
    // Columns are the outer loop, so the first hit is the leftmost one; the break leaves only the
    // inner loop, and edge < 0 then ends the outer.
    for (int x = 0; x < s->w && edge < 0; ++x)
        for (int y = 0; y < s->h; ++y) {
            // Rows are pitch bytes apart, which may be more than width times 4.
            const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4;
            if (p[0] == 255 && p[1] == 0 && p[2] == 0) {
                edge = x;
                break;
            }
        }
    SDL_FreeSurface(s);
    return edge;
}

}  // namespace

TEST(ScriptedSpriteRunTest, KeyboardMovesASpriteAndTheScreenshotsShowIt) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("sprite_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    PlatformOptions po;
    po.headless = true;
    po.width = 320;
    po.height = 180;
    ASSERT_TRUE(Platform::init(po));
    Input::start();
    Input::reset();
    Input::connect(Platform::sdlEvents());
    InputMapping::setBindings(InputBindings::defaults());
    {
        std::istringstream in("5 key down D\n"
                              "40 key up D\n");
        std::string error;
        auto script = ScriptedInput::parse(in, "sprite.input", error);
        ASSERT_TRUE(script) << error;
        engine::testing::Harness h;
        Platform::attach(h.world());
        auto* cam = h.object("Camera")->addComponent<Camera>();
        cam->orthographicSize = 90;  // one unit a pixel on the 320 × 180 screen
        Object* box = h.object("Box");
        box->transform().setPosition({-100, 0, 0});
        auto* r = box->addComponent<SpriteRenderer>();
        // A 16 by 16 square of opaque red, the one colour redLeftEdge looks for.
        r->sprite = Sprite::fromTexture(
            Texture::fromPixels(16, 16, std::vector<std::uint32_t>(std::size_t{16} * 16, 0xFF0000FF)));
        box->addComponent<Mover>();
        // Frame 2 comes before D goes down and frame 50 after it is let go, so the box stands
        // still in both pictures. The loop runs to frame 54, past both.
        Platform::requestScreenshot(2, (dir / "before.png").string());
        Platform::requestScreenshot(50, (dir / "after.png").string());
        for (long long frame = 0; frame < 55; ++frame) {
            script->inject(frame);
            h.frames(1);
        }
        Platform::detach(h.world());
    }
    Input::disconnect(Platform::sdlEvents());
    Input::shutdown();
    Platform::shutdown();

    const int before = redLeftEdge(dir / "before.png");
    // The 70 units take the box from -100 to -30, so its edge should go from column 52 to about
    // 122, still well on the screen.
    const int after = redLeftEdge(dir / "after.png");
    ASSERT_GE(before, 0) << "the box shows in the first screenshot";
    ASSERT_GE(after, 0) << "and in the second";
    // The middle column, less the box's offset, less half its width: 160 - 100 - 8 = 52.
    EXPECT_EQ(before, 320 / 2 - 100 - 8);
    // D held in frames 5 to 39: 35 frames of 2 pixels.
    EXPECT_NEAR(after - before, 70, 2);
    fs::remove_all(dir);
}
