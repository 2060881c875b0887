// Enemy shots read against the ground of every place, in every season, by day and
// by night. Each place is built from its scene data and drawn by the software
// renderer at the game resolution (one screen pixel per art pixel), first its
// ground alone (the scenery; no weather, actors or interface), then with a grid of
// each kind of enemy shot laid over it. Every shot's pixels are those that differ
// between the two pictures; the ground under it is the first picture at the same
// pixels.
//
// The contrast ratio is the usual one of relative luminance, (L1 + 0.05) / (L2 + 0.05).
// A shot reads when the part of it that stands off the ground (its pixels darker
// than the ground under it, or its pixels lighter), taken together and covering at
// least a quarter of the shot, has a ratio of 3 or more against the mean of the
// ground under the shot: a white core reads on dark ground, a dark rim on snow.
//
// The ship is a drawn shape, not a dot: what makes it stand off the ground is its
// edge, the colours that meet the ground, as with any graphic. It is measured the
// same way over its edge alone (its pixels at most two from the ground around it:
// the rim and the outline), so that the hull's own colours, framed by the outline,
// do not count as ground.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/SceneData.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "presentation/WeatherManager.h"

namespace {

constexpr int kW = 480, kH = 270;

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(std::uint32_t rgba) {
    const double r = ((rgba >> 24) & 0xFF) / 255.0, g = ((rgba >> 16) & 0xFF) / 255.0, b = ((rgba >> 8) & 0xFF) / 255.0;
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Picture {
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)]; }
};

// How well one shot reads: the better of its darker and its lighter part against
// the ground under the whole shot (or under its edge: its pixels within `edge` of the
// ground, when that is set).
double shotContrast(const Picture& ground, const Picture& shot, int cx, int cy, int radius, int edge = 0) {
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kW && y < kH && ground.at(x, y) != shot.at(x, y);
    };
    auto onEdge = [&](int x, int y) {
        for (int dy = -edge; dy <= edge; ++dy)
            for (int dx = -edge; dx <= edge; ++dx)
                if (!drawn(x + dx, y + dy)) return true;
        return false;
    };
    std::vector<double> shotL;
    double groundL = 0;
    for (int y = std::max(0, cy - radius); y <= std::min(kH - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(kW - 1, cx + radius); ++x) {
            if (!drawn(x, y) || (edge > 0 && !onEdge(x, y))) continue;
            shotL.push_back(luminance(shot.at(x, y)));
            groundL += luminance(ground.at(x, y));
        }
    if (shotL.empty()) return 0;
    groundL /= static_cast<double>(shotL.size());
    double dark = 0, light = 0;
    int darkN = 0, lightN = 0;
    for (double l : shotL) {
        if (l < groundL) dark += l, ++darkN;
        else light += l, ++lightN;
    }
    const auto all = static_cast<int>(shotL.size());
    double best = 1;
    if (darkN * 4 >= all) best = std::max(best, ratio(dark / darkN, groundL));
    if (lightN * 4 >= all) best = std::max(best, ratio(light / lightN, groundL));
    return best;
}

struct Place {
    const char* scene;
    const char* name;
};
const Place kPlaces[] = {{"Level0", "chapter 1"}, {"Level1", "chapter 2"}, {"Level2", "chapter 3"}, {"OpenWorld", "open world"}};
const char* const kSeasons[] = {"winter", "spring", "summer", "autumn"};
const char* const kEnemyShots[] = {"BulletEnemy", "BulletBoss", "BulletEmber", "BulletAcid", "BulletRocket"};
const char* const kSkins[] = {"SkinStandart", "SkinCrimson", "SkinViper", "SkinShadow", "SkinGold"};

class ShotContrast : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerComponents();
        engine::Log::setConsoleOutput(false);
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
        engine::Log::setConsoleOutput(true);
    }
public:
    struct Result {
        std::string where;  // place, season, time of day, template
        double lowest;      // of every copy laid over the ground
    };

protected:
    // Lays a grid of each template over the ground of every place, season and time of
    // day, and gives the lowest contrast of each.
    std::vector<Result> measure(const std::vector<const char*>& templates, int radius, int spacing,
                                const std::vector<Place>& places, int edge = 0);
    Picture draw(engine::testing::Harness& h) {
        h.frames(1);
        engine::Graphics::setTarget(nullptr);
        Picture p;
        engine::SizeI size;
        EXPECT_TRUE(engine::Graphics::readPixels(p.px, size));
        EXPECT_EQ(size.w, kW);
        EXPECT_EQ(size.h, kH);
        if (p.px.size() != static_cast<std::size_t>(kW) * kH) p.px.assign(static_cast<std::size_t>(kW) * kH, 0);
        return p;
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

bool under(engine::Object* o, const std::string& rootName) {
    for (engine::Transform* t = &o->transform(); t; t = t->parent())
        if (!t->parent()) return t->object().name == rootName;
    return false;
}

std::vector<ShotContrast::Result> ShotContrast::measure(const std::vector<const char*>& templates, int radius, int spacing,
                                                        const std::vector<Place>& places, int edge) {
    std::vector<Result> out;
    for (const Place& place : places)
        for (const char* season : kSeasons) {
            engine::testing::Harness h;
            engine::Application::setSetting("season", season);
            engine::Graphics::setScreenSize({kW, kH});
            engine::Object* g = h.world().createObjectForBuilding("GameManager");
            g->addComponent<game::GameManager>();
            h.world().finishBuilding(g);
            h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
            EXPECT_TRUE(h.world().scenes().loadSceneNow(place.scene)) << place.scene;
            h.frames(2);
            engine::Time::setTimeScale(0);  // nothing moves between the two pictures
            // The ground alone: the scenery of the "Ground" tree, without its weather.
            for (auto* r : h.world().findComponents<engine::Renderer>()) {
                engine::Object* o = &r->object();
                const bool weather = o->transform().parent() && o->transform().parent()->object().name == "Weather";
                if (!under(o, "Ground") || weather) r->setEnabled(false);
            }
            for (auto* c : h.world().findComponents<engine::ui::Canvas>()) c->setEnabled(false);
            auto* weather = h.world().findComponent<game::WeatherManager>();
            const engine::Camera* cam = h.world().findComponent<engine::Camera>();
            if (!weather || !cam) {
                ADD_FAILURE() << place.scene << " has no weather or no camera";
                return out;
            }

            for (const bool day : {true, false}) {
                engine::RenderSettings::setAmbientLight(day ? engine::Color::white() : weather->NightColor);
                const Picture ground = draw(h);
                for (const char* shotName : templates) {
                    auto tmpl = engine::loadTemplateFile(shotName);
                    if (!tmpl) {
                        ADD_FAILURE() << "no template " << shotName;
                        return out;
                    }
                    std::vector<engine::Object*> shots;
                    std::vector<std::pair<int, int>> at;
                    for (int y = 30; y < kH - 20; y += spacing)
                        for (int x = 24; x < kW - 20; x += spacing) {
                            const engine::Vec3 w = cam->screenToWorldPoint({static_cast<float>(x), static_cast<float>(y), 0});
                            shots.push_back(h.world().spawn(*tmpl, {w.x, w.y, 0}));
                            at.emplace_back(x, y);
                        }
                    const Picture with = draw(h);
                    // SHOT_CONTRAST_PICTURES=DIR keeps each picture for looking at.
                    if (const char* dir = std::getenv("SHOT_CONTRAST_PICTURES"))
                        engine::Graphics::savePng(std::string(dir) + "/" + place.scene + "-" + season + (day ? "-day-" : "-night-") +
                                                  shotName + ".png");
                    double shotLowest = 1e9;
                    for (const auto& [x, y] : at)
                        shotLowest = std::min(shotLowest, shotContrast(ground, with, x, y, radius, edge));
                    out.push_back({std::string(place.name) + ", " + season + ", " + (day ? "day" : "night") + ", " +
                                       shotName,
                                   shotLowest});
                    for (engine::Object* o : shots) h.world().destroy(o);
                    h.frames(1);
                }
            }
            h.world().clear();
            engine::RenderSettings::setAmbientLight(engine::Color::white());
            engine::Time::setTimeScale(1);
            engine::Application::clearSettings();
        }
    return out;
}

// The table of the lowest ratio per place goes to the test's output.
void report(const std::vector<ShotContrast::Result>& results) {
    std::map<std::string, std::pair<double, std::string>> perPlace;
    for (const auto& r : results) {
        const std::string place = r.where.substr(0, r.where.find(','));
        auto [it, fresh] = perPlace.try_emplace(place, r.lowest, r.where);
        if (!fresh && r.lowest < it->second.first) it->second = {r.lowest, r.where};
    }
    for (const auto& [place, low] : perPlace) std::printf("lowest contrast, %s: %.2f (%s)\n", place.c_str(), low.first, low.second.c_str());
}

TEST_F(ShotContrast, EnemyShotsReadOnTheGroundOfEveryPlaceSeasonAndTimeOfDay) {
    const auto results = measure({std::begin(kEnemyShots), std::end(kEnemyShots)}, 8, 34, {std::begin(kPlaces), std::end(kPlaces)});
    ASSERT_EQ(results.size(), std::size(kPlaces) * std::size(kSeasons) * 2 * std::size(kEnemyShots));
    for (const auto& r : results) EXPECT_GE(r.lowest, 3.0) << r.where;
    report(results);
}

// The player's ship, in each of its skins, reads on chapter 3's dark rock by day and by
// night, all of it: its white rim stands off the ground where its dark outline would sink in.
TEST_F(ShotContrast, EverySkinOfTheShipReadsOnChapterThreesGroundInEverySeasonAndTimeOfDay) {
    const auto results = measure({std::begin(kSkins), std::end(kSkins)}, 16, 42, {kPlaces[2]});
    ASSERT_EQ(results.size(), std::size(kSeasons) * 2 * std::size(kSkins));
    for (const auto& r : results) EXPECT_GE(r.lowest, 3.0) << r.where;
    report(results);
}

// Its edge reads on the ground of every place: the outline on snow, sand and grass, the
// rim on rock and at night, whatever the colours of the hull they frame.
TEST_F(ShotContrast, TheEdgeOfEverySkinOfTheShipReadsOnTheGroundOfEveryPlaceSeasonAndTimeOfDay) {
    const auto results = measure({std::begin(kSkins), std::end(kSkins)}, 16, 42, {std::begin(kPlaces), std::end(kPlaces)}, 2);
    ASSERT_EQ(results.size(), std::size(kPlaces) * std::size(kSeasons) * 2 * std::size(kSkins));
    for (const auto& r : results) EXPECT_GE(r.lowest, 3.0) << r.where;
    report(results);
}

}  // namespace
