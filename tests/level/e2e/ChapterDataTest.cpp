// The chapter scenes as data: levels that grow harder, a boss in every last wave,
// dialogs in every language bound to the level events, and the interface wired up.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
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

// Every chapter of the chapter table: its scene has an entry for each level, every
// level has waves with enemies, a boss in its last wave, drops, a dialog at its start
// whose pages have a text in each language, and wave dialogs only for waves it has.
// Within a chapter a level is never easier than the one before it.
TEST(ChapterData, EveryLevelOfEveryChapterIsCompleteAndHarderThanTheLast) {
    engine::Localization l10n;
    for (const game::GameManager::Chapter& chapter : game::GameManager::defaultChapters()) {
        SCOPED_TRACE(chapter.ScaneName);
        Loaded s(chapter.ScaneName);
        ASSERT_NE(s.sm, nullptr);
        EXPECT_FALSE(s.sm->OpenWorld);
        ASSERT_EQ(s.sm->levelSettings.size(), static_cast<std::size_t>(chapter.MaxLevels));
        ASSERT_TRUE(s.sm->dialogs);
        const game::Dialogs& d = *s.sm->dialogs;
        ASSERT_EQ(d.LevelsDialogs.size(), static_cast<std::size_t>(chapter.MaxLevels));
        for (std::size_t i = 0; i < s.sm->levelSettings.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            const auto& l = s.sm->levelSettings[i];
            ASSERT_FALSE(l.waveSettings.empty());
            EXPECT_TRUE(l.waveSettings.back().TemplateBoss);
            for (auto& w : l.waveSettings) {
                EXPECT_FALSE(w.TemplateEnemis.empty());
                for (auto& t : w.TemplateEnemis) EXPECT_TRUE(t);
                // At least one regular enemy beside the boss, if there is one.
                EXPECT_GT(w.NumberEnemiesWave, w.TemplateBoss ? 1 : 0);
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
            bool start = false;
            for (const auto& dialog : d.LevelsDialogs[i].dialogs) {
                start |= dialog.NumberWave == 0;
                EXPECT_LE(dialog.NumberWave, static_cast<int>(l.waveSettings.size())) << "a dialog for a wave that never comes";
                EXPECT_GE(dialog.NumberWave, -1);
                EXPECT_FALSE(dialog.message.empty());
                for (const auto& turn : dialog.message)
                    for (const std::string& key : turn.Keys)
                        for (const char* code : {"en", "ru", "es"}) {
                            l10n.changeLanguage(code);
                            EXPECT_TRUE(l10n.hasKey(key)) << code << ": no text for \"" << key << "\"";
                        }
            }
            EXPECT_TRUE(start) << "no dialog at the level's start";
        }
        // The interface and the dialogs are wired.
        EXPECT_TRUE(s.sm->uIMenu && s.sm->UITextMassager && s.sm->UIText && s.sm->UIStats);
        EXPECT_EQ(s.sm->spritesText.size(), 5u);
        EXPECT_EQ(s.sm->StartLevel.bound().size(), 1u);
        EXPECT_EQ(s.sm->NextLevel.bound().size(), 1u);
        EXPECT_EQ(s.sm->FiishLevel.bound().size(), 1u);
        const game::UIMenu& m = *s.sm->uIMenu;
        EXPECT_TRUE(m.PauseMenuObj && m.FinishMenuObj && m.FinishGameMenuObj && m.PauseMenuObjButton &&
                    m.FinishMenuObjButton);
    }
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
