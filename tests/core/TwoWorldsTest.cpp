#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Data.h"

using namespace coretest;
using game::Season;

// Two games side by side in one process: each world has its own manager, its own
// scene change and its own season notification.
namespace {
struct Probe : engine::Component {
    GameManager* seen = nullptr;  // the manager the static accessor gave in the last tick
    int ticks = 0;
    bool changeScene = false;  // asks for a scene change in its third tick
    void update() override {
        seen = GameManager::gameManager();
        if (++ticks == 3 && changeScene) GameManager::LoadScane("Level0");
    }
};
}  // namespace

TEST(TwoWorlds, EachKeepsItsManagerSceneChangeAndSeason) {
    LogCapture log;
    ManagerWorld a, b(catalogue(), 0.05f);
    ASSERT_NE(a.h.world().find("GameManager"), nullptr);
    ASSERT_NE(b.h.world().find("GameManager"), nullptr) << "the first world's manager does not remove the second's";
    Probe* pa = a.h.object("Probe")->addComponent<Probe>();
    Probe* pb = b.h.object("Probe")->addComponent<Probe>();
    pa->changeScene = true;
    int seasonsA = 0, seasonsB = 0;
    GameManager::state(a.h.world()).seasonChanged.add(&seasonsA, [&seasonsA](Season) { ++seasonsA; });
    GameManager::state(b.h.world()).seasonChanged.add(&seasonsB, [&seasonsB](Season) { ++seasonsB; });

    for (int i = 0; i < 20; ++i) {
        a.h.frames(1);
        b.h.frames(1);
    }
    EXPECT_EQ(pa->seen, a.gm);
    EXPECT_EQ(pb->seen, b.gm);
    const GameManager::State& sa = GameManager::state(a.h.world());
    const GameManager::State& sb = GameManager::state(b.h.world());
    EXPECT_TRUE(sa.loadingLevel);
    EXPECT_EQ(sa.toNameScane, "Level0");
    EXPECT_NEAR(sa.alpha, 18 * 0.02f * GameManager::fadespeed, 1e-4) << "a's fade runs on a's frames";
    EXPECT_FALSE(sb.loadingLevel) << "a's scene change is not b's";
    EXPECT_EQ(sb.alpha, 0);
    EXPECT_TRUE(sb.toNameScane.empty());

    const Season before = b.gm->season();
    const char* other = before == Season::Winter ? "summer" : "winter";
    b.gm->SetSeasonChoice(other);
    EXPECT_NE(b.gm->season(), before);
    EXPECT_EQ(a.gm->season(), before) << "b's season choice lives in b's record";
    EXPECT_EQ(seasonsB, 1);
    EXPECT_EQ(seasonsA, 0) << "only b's listeners hear of it";
    GameManager::state(a.h.world()).seasonChanged.remove(&seasonsA);
    GameManager::state(b.h.world()).seasonChanged.remove(&seasonsB);
}
