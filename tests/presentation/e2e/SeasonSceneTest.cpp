// The level and menu scenes as data, built for each season the player can choose:
// what is shown is that season's decoration and weather and nothing of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneData.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "presentation/Parallax.h"
#include "presentation/SeasonAtive.h"
#include "presentation/WeatherManager.h"

namespace {

using game::Season;

// One row ties the text written to the "season" setting to the enum value the GameManager must
// then report, and to the substrings that mark a sprite as that season's. The words of two rows
// must not overlap, or a picture of one season would pass as the other's.
struct SeasonCase {
    const char* setting;
    Season season;
    std::vector<std::string> words;  // what this season's pictures are named after
};

const std::vector<SeasonCase>& seasons() {
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid while the tests loop over it.
    static const std::vector<SeasonCase> cases = {
        {"winter", Season::Winter, {"winter", "snow"}},
        {"spring", Season::Spring, {"spring", "rain", "petal"}},
        {"summer", Season::Summer, {"summer"}},
        {"autumn", Season::Autumn, {"autumn", "leaf"}},
    };
    return cases;
}

// Every word that names one season's picture.
bool namesASeason(const std::string& sprite) {
    // True for "snow" or "leaf" in a name whatever season is being tested; a name with none of the
    // words is neutral, and the test passes over it.
    for (const SeasonCase& c : seasons())
        for (const std::string& w : c.words)
            if (sprite.find(w) != std::string::npos) return true;
    return false;
}
bool namesSeason(const std::string& sprite, const SeasonCase& c) {
    for (const std::string& w : c.words)
        if (sprite.find(w) != std::string::npos) return true;
    return false;
}

// A scene built under one season, with a GameManager made for it. The season setting and the
// console switch are static state that outlives the fixture, so only one should exist at a time,
// and `gm` is for use only while the fixture lives.
struct SeasonScene {
    engine::testing::Harness h;
    game::GameManager* gm = nullptr;
    SeasonScene(const std::string& scene, const char* season) {
        app::registerComponents();
        engine::Log::setConsoleOutput(false);
        engine::Application::setSetting("season", season);
        engine::Object* g = h.world().createObjectForBuilding("GameManager");
        gm = g->addComponent<game::GameManager>();
        h.world().finishBuilding(g);
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        // A constructor cannot use the ASSERT macros, so a failed load is recorded here and the
        // test body still runs.
        EXPECT_TRUE(h.world().scenes().loadSceneNow(scene));
        h.frames(2);  // the start hooks have decided
    }
    // This body runs before `h` is destroyed, so the world is still there to clear. Dropping the
    // settings keeps this season from reaching the next case.
    ~SeasonScene() {
        h.world().clear();
        engine::Application::clearSettings();
        engine::Log::setConsoleOutput(true);
    }
    // The sprite of every world renderer that is drawn, particles included.
    std::vector<std::string> shownSprites() {
        std::vector<std::string> out;
        for (auto* r : h.world().findComponents<engine::SpriteRenderer>())
            if (r->enabled() && r->sprite) out.push_back(r->sprite->name);
        // An emitter counts only once it has live particles; one that is enabled but empty shows
        // nothing.
        for (auto* p : h.world().findComponents<engine::ParticleSystem>())
            if (p->enabled() && p->sprite && p->particleCount() > 0) out.push_back(p->sprite->name);
        return out;
    }
};

TEST(SeasonScenes, EachSeasonShowsItsOwnDecorationAndWeatherOnly) {
    for (const char* scene : {"Level0", "Level1", "Level2", "OpenWorld", "MainMenu"}) {
        for (const SeasonCase& c : seasons()) {
            SCOPED_TRACE(std::string(scene) + " in " + c.setting);
            SeasonScene s(scene, c.setting);
            // The checks below compare against `c.season`, so a wrong season ends the whole test
            // here.
            ASSERT_EQ(s.gm->season(), c.season);
            int seasonal = 0;
            for (const std::string& sprite : s.shownSprites()) {
                if (!namesASeason(sprite)) continue;
                EXPECT_TRUE(namesSeason(sprite, c)) << sprite << " is shown";
                ++seasonal;
            }
            // Without this minimum, a scene that shows no seasonal sprite would pass the loop
            // above unchecked.
            EXPECT_GE(seasonal, 2) << "the season's ground and trees at least";
            // The decision itself, for every tied object, shown or not.
            int tied = 0;
            for (engine::Object* root : s.h.world().rootObjects()) {
                std::vector<engine::Object*> stack{root};
                while (!stack.empty()) {
                    engine::Object* o = stack.back();
                    stack.pop_back();
                    // Children are pushed before the tie is looked up, so the `continue` below
                    // skips only this object and not its subtree.
                    for (engine::Transform* child : o->transform().children()) stack.push_back(&child->object());
                    auto* tie = o->getComponent<game::SeasonAtive>();
                    if (!tie) continue;
                    ++tied;
                    EXPECT_EQ(o->activeSelf(), game::SeasonAtive::shownIn(c.season, tie->season, tie->active)) << o->name;
                }
            }
            EXPECT_GE(tied, 4) << "decoration for every season";
        }
    }
}

TEST(SeasonScenes, LevelsHaveWeatherWithDayAndNightAndScrollingScenery) {
    for (const char* scene : {"Level0", "Level1", "Level2", "OpenWorld"}) {
        SCOPED_TRACE(scene);
        SeasonScene s(scene, "winter");
        auto* weather = s.h.world().findComponent<game::WeatherManager>();
        ASSERT_NE(weather, nullptr);
        EXPECT_GT(weather->TimeDay, 0);
        int live = 0;
        for (auto& p : weather->particleSystems) {
            ASSERT_TRUE(p) << "a weather emitter the manager names is missing";
            // Only emitters active in the hierarchy add to the sum, so the particles of a
            // switched-off one cannot help reach the minimum.
            if (p->object().activeInHierarchy()) live += static_cast<int>(p->particleCount());
        }
        EXPECT_GT(live, 50) << "snow is falling over the screen from the first frame";
        auto* parallax = s.h.world().findComponent<game::Parallax>();
        ASSERT_NE(parallax, nullptr);
        ASSERT_GE(parallax->_layers.size(), 2u);
        for (auto& l : parallax->_layers) EXPECT_TRUE(l.tile);
    }
}

}  // namespace
