// The scene fade as drawn: black over the whole screen at the fade's opacity,
// on the real software renderer of a headless run.
#include <gtest/gtest.h>

#include <cstdint>

#include "CoreFixture.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

using namespace coretest;

namespace {

// Paints the screen white before the fade draws (its draw pass comes first).
class WhiteScreen : public engine::Component {
public:
    void onGui() override { engine::Graphics::clear(engine::Color::white()); }
};

// Reads the screen after the fade has drawn.
class ScreenProbe : public engine::Component {
public:
    void onGui() override {
        std::vector<std::uint32_t> pixels;
        engine::SizeI size{};
        if (!engine::Graphics::readPixels(pixels, size) || pixels.empty()) return;
        corners = {pixels.front(), pixels.back()};
    }
    std::pair<std::uint32_t, std::uint32_t> corners{};
    int red() const { return static_cast<int>(corners.first >> 24); }
};

}  // namespace

TEST(FadePicture, BlackOverTheScreenAtTheFadesOpacity) {
    engine::PlatformOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 36;
    ASSERT_TRUE(engine::Platform::init(options));
    {
        TempDataFolder folder;
        LogCapture log;
        engine::testing::Harness h(1.0f / 64.0f);
        auto& scenes = h.world().scenes();
        scenes.registerScene("Menu", [](engine::World&) {});
        engine::Object* white = h.object("White");
        white->addComponent<WhiteScreen>();
        h.world().dontDestroyOnLoad(white);
        engine::Object* gmObject = h.world().createObjectForBuilding("GameManager");
        gmObject->addComponent<GameManager>()->setCatalogue(catalogue());
        h.world().finishBuilding(gmObject);
        engine::Object* probeObject = h.object("Probe");
        auto* probe = probeObject->addComponent<ScreenProbe>();
        h.world().dontDestroyOnLoad(probeObject);
        h.frames(1);
        EXPECT_EQ(probe->red(), 255) << "no change, no overlay";

        GameManager::LoadScane("Menu");
        h.frames(64);  // half way to black
        EXPECT_NEAR(probe->red(), 128, 2);
        EXPECT_EQ(probe->corners.first, probe->corners.second) << "the whole screen";
        h.frames(64);
        EXPECT_EQ(probe->red(), 0) << "full black";
        h.frames(64);
        EXPECT_NEAR(probe->red(), 128, 2) << "half way back";
        h.frames(64);
        EXPECT_EQ(probe->red(), 255);
        EXPECT_EQ(h.world().scenes().activeScene().name, "Menu");
        EXPECT_EQ(engine::Graphics::guiColor(), engine::Color::white()) << "the drawing colour is given back";
    }
    engine::Platform::shutdown();
    engine::Graphics::setScreenSize({1280, 720});  // the size the other tests expect
}
