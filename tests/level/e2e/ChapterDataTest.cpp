// The chapter scene as data: five levels that grow harder, a boss in every last
// wave, the dialogs bound to the level events, and the interface wired up.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"
#include "level/SpawnManager.h"
#include "ui/Dialogs.h"
#include "ui/UIMenu.h"

namespace {

using game::SpawnManager;

struct Loaded {
    engine::testing::Harness h;
    SpawnManager* sm = nullptr;
    explicit Loaded(const std::string& scene) {
        app::registerComponents();
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        EXPECT_TRUE(h.world().scenes().loadSceneNow(scene));
        sm = h.world().findComponent<SpawnManager>();
    }
};

int budget(const SpawnManager::LevelSettings& l) {
    int n = 0;
    for (auto& w : l.waveSettings) n += w.NumberEnemiesWave;
    return n;
}

TEST(ChapterData, FiveLevelsGrowHarderWithABossInEachLastWave) {
    Loaded s("Level0");
    ASSERT_NE(s.sm, nullptr);
    ASSERT_EQ(s.sm->levelSettings.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const auto& l = s.sm->levelSettings[i];
        ASSERT_FALSE(l.waveSettings.empty());
        EXPECT_TRUE(l.waveSettings.back().TemplateBoss);
        for (auto& w : l.waveSettings) {
            EXPECT_FALSE(w.TemplateEnemis.empty());
            for (auto& t : w.TemplateEnemis) EXPECT_TRUE(t);
            EXPECT_GT(w.NumberEnemiesWave, 1);  // the boss slot and at least one regular enemy
        }
        EXPECT_FALSE(l.Bonuses.empty());
        EXPECT_FALSE(l.Garbage.empty());
        if (i > 0) {
            const auto& prev = s.sm->levelSettings[i - 1];
            EXPECT_GT(budget(l), budget(prev));
            EXPECT_GE(l.MaxEnemy, prev.MaxEnemy);
            EXPECT_LE(l.cooldownBonuses, prev.cooldownBonuses);
            EXPECT_LE(l.waveSettings.back().Cooldown, prev.waveSettings.back().Cooldown);
        }
    }
    EXPECT_FALSE(s.sm->OpenWorld);
    // The interface and the dialogs are wired.
    EXPECT_TRUE(s.sm->uIMenu && s.sm->dialogs && s.sm->UITextMassager && s.sm->UIText && s.sm->UIStats);
    EXPECT_EQ(s.sm->spritesText.size(), 5u);
    EXPECT_EQ(s.sm->StartLevel.bound().size(), 1u);
    EXPECT_EQ(s.sm->NextLevel.bound().size(), 1u);
    EXPECT_EQ(s.sm->FiishLevel.bound().size(), 1u);
    const game::Dialogs& d = *s.sm->dialogs;
    ASSERT_GE(d.LevelsDialogs.size(), 1u);
    bool start = false, wave = false;
    for (auto& dialog : d.LevelsDialogs[0].dialogs) {
        start |= dialog.NumberWave == 0;
        wave |= dialog.NumberWave > 0;
    }
    EXPECT_TRUE(start && wave);
    const game::UIMenu& m = *s.sm->uIMenu;
    EXPECT_TRUE(m.PauseMenuObj && m.FinishMenuObj && m.FinishGameMenuObj && m.PauseMenuObjButton && m.FinishMenuObjButton);
}

TEST(ChapterData, TheOpenWorldSceneHasOneEndlessWaveWithBosses) {
    Loaded s("OpenWorld");
    ASSERT_NE(s.sm, nullptr);
    EXPECT_TRUE(s.sm->OpenWorld);
    const auto& o = s.sm->levelOpenWorldSetting;
    EXPECT_EQ(o._waveSettings.NumberEnemiesWave, 0);
    EXPECT_TRUE(o._waveSettings.TemplateBoss);
    EXPECT_GT(o.cooldownBoss, 0);
    EXPECT_FLOAT_EQ(o.Gain, 1);
}

}  // namespace
