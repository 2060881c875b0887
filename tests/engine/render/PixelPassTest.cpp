#include "PictureFixture.h"

using namespace engine;
using namespace picture;

namespace {

// The pixel pass of the game's pixel-perfect camera, as a post-render hook:
// squeeze the picture through a small point-sampled target, then scale it up.
class SqueezeHook : public Component, public PostRenderHook {
public:
    SizeI through{16, 12};
    SizeI seenSource;
    bool sawScreen = false;
    void onRenderImage(Texture& source, Texture* destination) override {
        seenSource = source.size();
        sawScreen = destination == nullptr;
        source.setFilterMode(FilterMode::Point);
        auto small = Texture::getTemporary(through.w, through.h);
        Graphics::blit(source, small.get());
        Graphics::blit(*small, destination);
        Texture::releaseTemporary(small);
    }
};

class FadeOnGui : public Component {
public:
    float alpha = 0.5f;
    void onGui() override {
        static const auto black = Texture::solid(Color::black());
        Color c = Graphics::guiColor();
        c.a = alpha;
        Graphics::setGuiColor(c);
        Graphics::drawFullScreen(*black);
    }
};

}  // namespace

// Every w × h block of the screen has one colour.
::testing::AssertionResult wholeBlocks(const std::vector<std::uint32_t>& px, int W, int H, int bw, int bh) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto corner = px[static_cast<std::size_t>(y / bh * bh) * W + static_cast<std::size_t>(x / bw * bw)];
            if (px[static_cast<std::size_t>(y) * W + x] != corner)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs from its block";
        }
    return ::testing::AssertionSuccess();
}

TEST_F(PictureTest, RenderSizeDrawsArtPixelsThatScaleUpInWholeBlocks) {
    auto* c = camera(6);             // 12 units high
    c->renderSize = {16, 12};        // one art pixel per unit, ×4 on the 64 × 48 screen
    c->backgroundColor = {0, 0, 1, 1};
    // A checker sprite of single pixels, and a 1-pixel sprite half a unit off the grid.
    std::vector<std::uint32_t> checker;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.push_back((x + y) % 2 ? kRed : kGreen);
    sprite(Sprite::fromTexture(Texture::fromPixels(4, 4, checker), {0, 0}), {-8, -6, 0});
    sprite(solidSprite(1, 1, kWhite), {3, 2, 0});
    frame();
    EXPECT_TRUE(wholeBlocks(pixels_, kW, kH, 4, 4));
    // The checker sits at art pixels (0..3, 8..11): screen blocks from (0, 32).
    EXPECT_TRUE(filled(0, 44, 4, 4, kRed)) << "its bottom-left art pixel (image row 3)";
    EXPECT_TRUE(filled(4, 44, 4, 4, kGreen));
    EXPECT_TRUE(filled(0, 32, 4, 4, kGreen)) << "its top-left art pixel (image row 0)";
    EXPECT_TRUE(filled(16, 32, 4, 4, kBlue)) << "right of it, the background";
    EXPECT_EQ(count(kWhite), 16) << "one art pixel is one 4 × 4 block";
    EXPECT_EQ(c->screenToPicture({40, 20}), (Vec2{10, 5})) << "a pointer on the screen in art pixels";
    EXPECT_EQ(c->pictureToScreen({10, 5}), (Vec2{40, 20}));
    EXPECT_EQ(c->pixelWidth(), kW) << "the camera's pixel size is its destination's";
    EXPECT_EQ(c->pixelHeight(), kH);
    EXPECT_GE(Texture::freeTemporaryCount(), 1u) << "the source went back to the pool";
}

TEST_F(PictureTest, PostRenderHookGetsTheFullPictureAndWritesTheScreen) {
    auto* c = camera();  // 1 unit per pixel at 64 × 48
    auto* hook = c->object().addComponent<SqueezeHook>();
    c->backgroundColor = {0, 0, 1, 1};
    sprite(solidSprite(4, 4, kRed, {0, 0}), {0, 0, 0});  // screen (32..35, 20..23)
    frame();
    EXPECT_EQ(hook->seenSource, (SizeI{kW, kH}));
    EXPECT_TRUE(hook->sawScreen);
    EXPECT_TRUE(wholeBlocks(pixels_, kW, kH, 4, 4)) << "squeezed to 16 × 12 and back";
    EXPECT_TRUE(filled(32, 20, 4, 4, kRed));
    EXPECT_EQ(count(kRed), 16);

    hook->setEnabled(false);  // a disabled hook does not run: the camera draws straight on
    sprite(solidSprite(1, 1, kGreen, {0, 0}), {-31, 0, 0});
    frame();
    EXPECT_EQ(count(kGreen), 1);
}

TEST_F(PictureTest, OverlaysDrawIntoTheCamerasSourceAndGuiDrawsOverTheScreen) {
    auto* c = camera(6);
    c->renderSize = {16, 12};
    SizeI overlaySize;
    c->overlays().add(&overlaySize, [&](Camera& cam) {
        overlaySize = Graphics::targetSize();
        EXPECT_EQ(&cam, c);
        Graphics::fillRect({1, 1, 2, 1}, Color::red());  // source pixels: 2 × 1 art pixels
    });
    h.object("Fade")->addComponent<FadeOnGui>();
    frame();
    EXPECT_EQ(overlaySize, (SizeI{16, 12}));
    // The red overlay is 8 × 4 screen pixels, darkened by the half-black fade over everything.
    const Color dim = unpackRgba(at(5, 5));
    EXPECT_NEAR(dim.r, 0.5f, 0.02f);
    EXPECT_NEAR(dim.g, 0.0f, 0.02f);
    EXPECT_EQ(at(4, 4), at(11, 7));
    EXPECT_NE(at(4, 4), at(12, 4));
    EXPECT_FLOAT_EQ(Graphics::guiColor().a, 0.5f) << "the interface colour stays as the pass left it";
    Graphics::setGuiColor(Color::white());
}

TEST_F(PictureTest, CameraIntoATextureAndCamerasInDepthOrder) {
    auto target = Texture::renderTarget(8, 6);
    auto* into = camera(3);
    into->targetTexture = target;
    into->backgroundColor = {0, 1, 0, 1};
    auto* screen = camera(24);
    screen->depth = 1;
    auto* under = camera(24);
    under->depth = -1;
    under->backgroundColor = {1, 0, 0, 1};
    screen->clearPicture = false;  // draws over what the deeper camera left
    frame();
    EXPECT_EQ(at(0, 0), kRed) << "the screen keeps the lower-depth camera's picture";
    EXPECT_EQ(into->pixelWidth(), 8);
    Graphics::setTarget(target.get());
    std::vector<std::uint32_t> px;
    SizeI size;
    ASSERT_TRUE(Graphics::readPixels(px, size));
    EXPECT_EQ(size, (SizeI{8, 6}));
    EXPECT_EQ(px[0], kGreen);
    Graphics::setTarget(nullptr);

    under->setEnabled(false);  // the first camera on the screen keeps it: the screen is cleared first
    frame();
    EXPECT_EQ(at(0, 0), kBlack);
}

TEST_F(PictureTest, UpdatedPixelsShowInTheNextDraw) {
    camera();
    auto tex = Texture::fromPixels(2, 1, {kRed, kRed});
    sprite(Sprite::fromTexture(tex, {0, 0}), {0, 0, 0});
    frame();
    EXPECT_EQ(count(kRed), 2);
    const std::uint32_t frameWords[2] = {0xFF00FF00u, 0xFF0000FFu};  // 0xAARRGGBB: green, blue
    ASSERT_TRUE(tex->update(frameWords, 8));
    frame();
    EXPECT_EQ(at(32, 23), kGreen);
    EXPECT_EQ(at(33, 23), kBlue);
    EXPECT_EQ(tex->pixel(1, 0), kBlue);
    EXPECT_FALSE(Texture::renderTarget(2, 2)->update(frameWords, 8)) << "targets have no pixels of their own";
}

TEST_F(PictureTest, UnderATintedSkyACameraOfItsOwnPictureMultipliesItOnceWithTheSameColours) {
    // The same sprites through a camera drawing straight to the screen (each sprite tinted)
    // and through one with its own picture (drawn plain, the picture multiplied once).
    const Color sky{0.5f, 0.25f, 1, 1};
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    struct Result {
        Color solid, half, background;
        std::size_t draws = 0;
    };
    auto run = [&](bool ownPicture) {
        auto* c = camera(6);
        c->backgroundColor = grey;
        if (ownPicture) c->renderSize = {16, 12};
        auto* solid = sprite(solidSprite(2, 2, kWhite), {-4, 0, 0});
        auto* half = sprite(solidSprite(2, 2, kWhite), {4, 0, 0});
        half->color = {1, 1, 1, 0.5f};
        RenderSettings::setAmbientLight(sky);
        std::vector<Graphics::Call> calls;
        Graphics::setRecorder(&calls);
        frame();
        Graphics::setRecorder(nullptr);
        Result r{unpackRgba(at(16, 24)), unpackRgba(at(48, 24)), unpackRgba(at(2, 2)), 0};
        for (auto& call : calls) r.draws += call.kind == Graphics::Call::Kind::Fill && call.multiply;
        RenderSettings::setAmbientLight(Color::white());
        h.world().clear();
        return r;
    };
    const Result tinted = run(false), multiplied = run(true);
    for (const Result* r : {&tinted, &multiplied}) {
        EXPECT_NEAR(r->solid.r, 0.5f, 0.01f);
        EXPECT_NEAR(r->solid.g, 0.25f, 0.01f);
        EXPECT_NEAR(r->solid.b, 1.0f, 0.01f);
    }
    // Half white over the grey: tinted sprite over a plain background, or the blend multiplied.
    EXPECT_NEAR(tinted.half.r, 0.5f * 0.5f + 0.5f * 0.5f, 0.02f);
    EXPECT_NEAR(tinted.half.g, 0.5f * 0.25f + 0.5f * 0.5f, 0.02f);
    EXPECT_NEAR(multiplied.half.r, 0.75f * 0.5f, 0.02f);
    EXPECT_NEAR(multiplied.half.g, 0.75f * 0.25f, 0.02f);
    EXPECT_NEAR(tinted.background.g, 0.5f, 0.01f) << "straight to the screen the background is not tinted";
    EXPECT_NEAR(multiplied.background.g, 0.125f, 0.01f) << "in its own picture it is";
    EXPECT_EQ(tinted.draws, 0u);
    EXPECT_EQ(multiplied.draws, 1u) << "one multiply for the whole picture";
}

namespace {

// Asks for the fade as the scene change does, once a frame before the drawing.
class PictureFadeRequest : public Component {
public:
    float opacity = 0.5f;
    void beforeDraw() override {
        if (opacity > 0) RenderSystem::of(world()).fadePicture({0, 0, 0, opacity});
    }
};

// Draws on the screen in the interface pass, after the world picture.
class ScreenCorner : public Component {
public:
    void onGui() override { Graphics::fillRect({0, 0, 4, 4}, Color::red()); }
};

}  // namespace

TEST_F(PictureTest, TheFadeDarkensTheCamerasOwnPictureBeforeTheScaleUpAndNotTheScreenInterface) {
    auto* c = camera(6);
    c->renderSize = {16, 12};
    c->backgroundColor = Color::white();
    c->overlays().add(this, [](Camera&) { Graphics::fillRect({4, 4, 2, 2}, Color{0, 1, 0, 1}); });  // a camera canvas
    auto* fade = h.object("Fade")->addComponent<PictureFadeRequest>();
    h.object("Corner")->addComponent<ScreenCorner>();
    RenderSystem& render = RenderSystem::of(h.world());
    frame();
    EXPECT_TRUE(render.pictureFaded());
    EXPECT_NEAR(unpackRgba(at(40, 40)).r, 0.5f, 0.01f) << "the world picture";
    EXPECT_NEAR(unpackRgba(at(17, 17)).g, 0.5f, 0.01f) << "the camera's own interface is faded with it";
    EXPECT_TRUE(wholeBlocks(pixels_, kW, kH, 4, 4)) << "faded in art pixels";
    EXPECT_EQ(at(1, 1), kRed) << "what the interface pass draws on the screen comes after the fade";

    fade->opacity = 0;  // asked for frame by frame: no request, no fade
    frame();
    EXPECT_FALSE(render.pictureFaded());
    EXPECT_EQ(at(40, 40), kWhite);

    // Where the camera's picture is not all the screen shows, the caller draws the fade itself.
    fade->opacity = 0.5f;
    auto* second = camera(6);
    second->renderSize = {16, 12};
    second->viewport = {0, 0, 8, 8};
    second->depth = 1;
    frame();
    EXPECT_FALSE(render.pictureFaded()) << "two cameras on the screen";
    EXPECT_EQ(at(40, 40), kWhite);
    second->setEnabled(false);
    c->renderSize = {};  // straight on the screen: no picture of its own to fade
    frame();
    EXPECT_FALSE(render.pictureFaded());
    c->renderSize = {16, 12};
    render.screenColor = Color::red();  // the integer-scaling borders would not be faded
    c->viewport = {8, 8, 48, 32};
    frame();
    EXPECT_FALSE(render.pictureFaded());
    render.screenColor = Color::black();
    frame();
    EXPECT_TRUE(render.pictureFaded()) << "black borders stay black under a fade to black";
}
