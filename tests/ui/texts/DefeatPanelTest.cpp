// The finish panel of the real level scene after a defeat: its first button,
// which replays the level, reads "Try again" in the player's language and has
// the focus, and Restart is gone; a victory keeps "Next level" and Restart.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Label.h"
#include "engine/ui/SelectionSystem.h"
#include "ui/UIMenu.h"

namespace {

TEST(DefeatPanel, TheFirstButtonOffersToTryAgainAndHasTheFocus) {
    engine::Log::setConsoleOutput(false);
    app::registerComponents();
    struct Case {
        bool defeat;
        const char* language;
        const char* caption;
    };
    for (const Case& c : {Case{true, "es", "Reintentar"}, Case{true, "en", "Try again"}, Case{false, "ru", "Дальше"}}) {
        SCOPED_TRACE(c.caption);
        engine::Localization l10n;
        engine::testing::Harness h;
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        ASSERT_TRUE(h.world().scenes().loadSceneNow("Level0"));
        h.frames(1);
        l10n.changeLanguage(c.language);
        game::UIMenu* menu = nullptr;
        for (engine::Object* root : h.world().rootObjects())
            if (!menu) menu = root->getComponentInChildren<game::UIMenu>(true);
        ASSERT_NE(menu, nullptr);
        if (c.defeat) menu->OpenDefeatMenu();
        else menu->OpenFinishMenu();
        h.frames(2);
        engine::Object* button = menu->FinishMenuObjButton.get();
        ASSERT_NE(button, nullptr);
        auto* label = button->getComponentInChildren<engine::ui::Label>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.caption);
        // A defeat offers one way to replay: the restart button, which would do the same, goes.
        engine::Object* restart = menu->FinishMenuRestartButton.get();
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->activeSelf(), !c.defeat);
        auto* selection = engine::ui::SelectionSystem::current();
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->selected(), button);
        h.world().clear();
    }
    engine::Log::setConsoleOutput(true);
}

}  // namespace
