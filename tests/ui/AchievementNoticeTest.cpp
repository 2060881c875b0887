// The notice of an unlocked achievement: the name in the player's language for the
// notice's time, one notice after the other.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "core/Achievements.h"
#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "ui/AchievementNotice.h"

namespace {

// Raises achievement events at a notice built by hand and follows its panel and label through
// time. NoticeScene wires the panel, the label and a one-second display time before finishing the
// object, and the test then steps the harness and reads what is shown.
struct NoticeScene : ui_test::UiScene {
    engine::Localization texts;  // the game's own tables
    game::AchievementNotice* notice = nullptr;
    engine::Object* panel = nullptr;
    engine::ui::Label* name = nullptr;
    NoticeScene() {
        texts.changeLanguage("ru");
        engine::Object* o = h.world().createObjectForBuilding("Notice");
        panel = h.world().createObjectForBuilding("Panel", o);
        name = panel->addComponent<engine::ui::Label>();
        notice = o->addComponent<game::AchievementNotice>();
        notice->Panel = engine::Ref<engine::Object>(panel);
        notice->Name = engine::Ref<engine::ui::Label>(name);
        notice->Seconds = 1;
        h.world().finishBuilding(o);
    }
};

// Throws on an unknown name, so a misspelt achievement fails the test and is not passed over.
const game::Achievement& named(const std::string& n) {
    for (const auto& a : game::achievementTable())
        if (n == a.name) return a;
    throw std::runtime_error(n);
}

TEST(AchievementNotice, ShowsEachUnlockedAchievementInTurnForItsTime) {
    NoticeScene s;
    EXPECT_FALSE(s.panel->activeSelf());
    // Both are raised before a frame runs, so the second has to wait for the first.
    game::achievementUnlocked().raise(named("Tactician"));
    game::achievementUnlocked().raise(named("Newbie"));
    s.h.frames(1);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_EQ(s.name->getText(), "Тактик");
    // With one second each, 0.9 s still shows the first, 1.1 s the second, and 2.2 s is past both.
    s.h.seconds(0.9);
    EXPECT_EQ(s.name->getText(), "Тактик");
    s.h.seconds(0.2);
    EXPECT_EQ(s.name->getText(), "Новичок") << "the next one follows";
    s.h.seconds(1.1);
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_EQ(s.notice->showing(), "");
}

}  // namespace
