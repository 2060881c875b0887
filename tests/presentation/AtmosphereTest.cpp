// Day and night, seasonal decoration and the scrolling background layers, in a
// world built in code.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "presentation/Parallax.h"
#include "presentation/SeasonAtive.h"
#include "presentation/WeatherManager.h"

using namespace game;
using engine::Color;
using engine::testing::Harness;

namespace {

float distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

struct Weather {
    Harness h{0.02f};  // one physics step a frame
    WeatherManager* wm = nullptr;
    engine::ParticleSystem* snow = nullptr;
    const Color night{0.2f, 0.3f, 0.6f, 1};
    const Color day{1, 0.9f, 0.8f, 1};
    Weather() {
        engine::RenderSettings::setAmbientLight(Color::white());
        snow = h.object("Snow")->addComponent<engine::ParticleSystem>();
        engine::Object* gone = h.object("Gone");
        auto* goneEmitter = gone->addComponent<engine::ParticleSystem>();
        wm = h.object("Weather")->addComponent<WeatherManager>();
        wm->particleSystems = {engine::Ref<engine::ParticleSystem>(goneEmitter), engine::Ref<engine::ParticleSystem>(snow)};
        wm->NightColor = night;
        wm->DayColor = day;
        wm->TimeDay = 60;
        h.world().destroy(gone);  // a named emitter that is gone is passed over
        h.frames(1);
    }
    Color sky() { return engine::RenderSettings::ambientLight(); }
};

}  // namespace

TEST(WeatherManager, DayTurnsToNightAfterThePhaseAndTheColoursFollowGradually) {
    Weather w;
    // By day the sky stays white and the emitters head for the day colour.
    w.h.seconds(10);
    EXPECT_TRUE(w.wm->Day);
    EXPECT_EQ(w.sky(), Color::white());
    EXPECT_LT(distance(w.snow->startColor, w.day), 0.01f);
    EXPECT_EQ(w.snow->colorMode, engine::ParticleColorMode::Single);

    // The flip comes in the first step whose total passes 60 s, not at 60 s.
    while (w.wm->timeDay + engine::Time::fixedDeltaTime() <= 60.0f) w.h.frames(1);
    EXPECT_TRUE(w.wm->Day);
    w.h.frames(1);
    ASSERT_FALSE(w.wm->Day) << "the step past 60 s flips";
    EXPECT_FLOAT_EQ(w.wm->timeDay, 0);
    // One step covers 2 % of the way: the sky only starts to darken.
    const float whole = distance(Color::white(), w.night);
    EXPECT_NEAR(distance(w.sky(), w.night), whole * 0.98f, 0.01f);
    w.h.seconds(1);
    EXPECT_GT(distance(w.sky(), w.night), whole * 0.3f) << "a dusk, not a cut";
    w.h.seconds(10);
    EXPECT_LT(distance(w.sky(), w.night), 0.01f);
    EXPECT_LT(distance(w.snow->startColor, w.night), 0.01f) << "night tints the emitters too";

    // Paused: the physics steps stop, and so does the clock of the day.
    const float at = w.wm->timeDay;
    engine::Time::setTimeScale(0);
    w.h.seconds(5);
    EXPECT_FLOAT_EQ(w.wm->timeDay, at);
    engine::Time::setTimeScale(1);

    // The next scene starts under a white sky.
    w.h.world().destroy(&w.wm->object());
    w.h.frames(1);
    EXPECT_EQ(w.sky(), Color::white());
}

TEST(SeasonAtive, ShowsItsObjectInItsSeasonOrHidesItThere) {
    struct Case {
        const char* setting;
        Season tied;
        bool active;
        bool shown;
    };
    const Case cases[] = {
        {"winter", Season::Winter, true, true},   {"summer", Season::Winter, true, false},
        {"autumn", Season::Winter, true, false},  {"winter", Season::Winter, false, false},
        {"spring", Season::Winter, false, true},  {"autumn", Season::Autumn, true, true},
        {"spring", Season::Autumn, false, true},  {"summer", Season::Summer, false, false},
    };
    engine::Log::setConsoleOutput(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " for " + seasonName(c.tied) + (c.active ? ", active" : ", not active"));
        engine::Application::setSetting("season", c.setting);
        Harness h;
        h.object("GameManager")->addComponent<GameManager>();
        engine::Object* deco = h.object("Deco");
        auto* tie = deco->addComponent<SeasonAtive>();
        tie->season = c.tied;
        tie->active = c.active;
        h.frames(1);
        EXPECT_EQ(deco->activeSelf(), c.shown);
        EXPECT_EQ(SeasonAtive::shownIn(GameManager::gameManager()->season(), c.tied, c.active), c.shown);
        // Decided once: a hidden object shown again by hand stays shown.
        deco->setActive(true);
        h.frames(1);
        EXPECT_TRUE(deco->activeSelf());
        h.world().clear();
    }
    engine::Application::clearSettings();
    engine::Log::setConsoleOutput(true);
}

TEST(Parallax, LayerOffsetsWrapWithinTheRepeatAndSnapToWholePixels) {
    struct Case {
        float movement, distance, scale;
        float y;
    };
    const Case cases[] = {
        {-0.6f, 1, 288, 0},        // 0.6: below one pixel
        {-2.5f, 1, 288, 2},        // halves to the even neighbour
        {-3.5f, 1, 288, 4},
        {10, 1, 288, 278},         // scrolling down from the top of the repeat
        {10, 4, 288, 286},         // a quarter as far at distance 4 (285.5 rounds to even)
        {288, 1, 288, 0},          // one whole repeat
        {-300, 1, 288, 12},        // a negative scroll still lands within 0..Scale
        {-1e6f, 2, 288, 32},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Parallax::layerOffset(c.movement, c.distance, c.scale), c.y)
            << c.movement << " / " << c.distance << " over " << c.scale;

    Parallax::Layer l;
    l.Distance = 4;
    l.Scale = 288;
    l.setMovement(1000);
    EXPECT_FLOAT_EQ(l.movement(), 1000);
    l.setMovement(1152);  // Distance × Scale: one wrap
    EXPECT_FLOAT_EQ(l.movement(), 0);
    l.setMovement(1200);
    EXPECT_FLOAT_EQ(l.movement(), 48);
    l.setMovement(-5000);
    EXPECT_FLOAT_EQ(l.movement(), -5000) << "a negative scroll is not wrapped";
}

TEST(Parallax, FartherLayersScrollSlowerAndSitAtTheirDistance) {
    engine::Log::setConsoleOutput(false);
    Harness h(0.1f);
    engine::Object* root = h.object("Scenery");
    engine::Object* near = h.object("Near", root);
    engine::Object* far = h.object("Far", root);
    engine::Object* broken = h.object("Broken", root);
    near->transform().setLocalPosition({7, 50, 0});
    auto* p = root->addComponent<Parallax>();
    p->speed = 20;
    p->_layers = {{engine::Ref<engine::Object>(near), 1, 288, 0}, {engine::Ref<engine::Object>(far), 4, 288, 0},
                  {engine::Ref<engine::Object>(broken), 0, 288, 0}};
    std::vector<std::string> lines;
    engine::Log::messageReceived().add(&lines, [&lines](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    h.frames(10);  // 1 s: 20 units near, 5 far
    engine::Log::messageReceived().remove(&lines);
    EXPECT_FLOAT_EQ(near->transform().localPosition().x, 7) << "x is kept";
    EXPECT_FLOAT_EQ(near->transform().localPosition().y, 268);
    EXPECT_FLOAT_EQ(near->transform().localPosition().z, 1);
    EXPECT_FLOAT_EQ(far->transform().localPosition().y, 283);
    EXPECT_FLOAT_EQ(far->transform().localPosition().z, 4) << "farther: drawn first";
    EXPECT_EQ(broken->transform().localPosition(), engine::Vec3{}) << "a layer at distance 0 stays still";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Parallax \"Scenery\": layer 2 has Distance 0 and Scale 288; both must be above 0, the layer stays still");

    // Paused: nothing moves.
    engine::Time::setTimeScale(0);
    h.frames(10);
    EXPECT_FLOAT_EQ(near->transform().localPosition().y, 268);
    engine::Time::setTimeScale(1);
    // Fifteen seconds on the near layer has wrapped once and scrolls on without a jump.
    h.frames(140);
    EXPECT_FLOAT_EQ(p->_layers[0].movement(), 300 - 288);
    EXPECT_FLOAT_EQ(near->transform().localPosition().y, 276);
    engine::Log::setConsoleOutput(true);
}
