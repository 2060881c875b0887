// The localised labels of the real scenes, loaded from their files: every
// static word is a Language label, every Language component delivers to a
// label, and each label it feeds shows its composed text in the language of
// the run.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedLabel.h"
#include "ui/Language.h"

namespace {

TEST(SceneLabels, EveryLanguageComponentFeedsALabelThatShowsItsText) {
    engine::Log::setConsoleOutput(false);
    app::registerComponents();
    engine::Localization l10n;
    std::size_t seen = 0;
    for (const char* scene : {"StartScane", "MainMenu", "Level0", "OpenWorld", "LevelTest"}) {
        SCOPED_TRACE(scene);
        engine::testing::Harness h;
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        ASSERT_TRUE(h.world().scenes().loadSceneNow(scene));
        std::vector<game::Language*> langs;  // closed panels too
        for (engine::Object* root : h.world().rootObjects()) root->getComponentsInChildren(langs, true);
        // The game's own scenes word every static label through Language.
        std::vector<engine::ui::LocalizedLabel*> engineLabels;
        for (engine::Object* root : h.world().rootObjects()) root->getComponentsInChildren(engineLabels, true);
        for (auto* l : engineLabels) ADD_FAILURE() << l->object().path() << " (\"" << l->key << "\") is not a Language label";
        if (std::string(scene).rfind("Level", 0) == 0 || std::string(scene) == "OpenWorld")
            EXPECT_GE(langs.size(), 9u);  // the pause, finish and game-finished panels
        // A closed panel's labels get their words when it opens: open them all.
        for (game::Language* lang : langs)
            for (engine::Transform* t = &lang->transform(); t; t = t->parent())
                if (!t->object().activeSelf()) t->object().setActive(true);
        // The start scene's game manager sets the language of its fresh record: change it
        // back, so that every label is written again in Russian.
        l10n.changeLanguage(l10n.loadedLanguage() == "ru" ? "en" : "ru");
        l10n.changeLanguage("ru");
        ASSERT_EQ(l10n.loadedLanguage(), "ru");
        for (game::Language* lang : langs) {
            ++seen;
            const std::string where = lang->object().path() + " (\"" + lang->Key + "\")";
            EXPECT_TRUE(lang->languageText.hasBound()) << where << " delivers to nothing";
            for (const engine::BoundCall& call : lang->languageText.bound()) {
                auto* label = dynamic_cast<engine::ui::Label*>(call.target.get());
                if (!label) continue;  // an operation of another component
                EXPECT_EQ(label->getText(), lang->Compose(l10n)) << where;
                EXPECT_NE(lang->Compose(l10n), lang->Before + lang->Key + lang->After) << where << " is not translated";
            }
        }
        h.world().clear();
    }
    EXPECT_GT(seen, 0u);
    engine::Log::setConsoleOutput(true);
}

}  // namespace
