// The notice of an unlocked achievement: the name in the player's language for the
// notice's time, one notice after the other.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "core/Achievements.h"
#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"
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

// A panel open where the notice stands (on a canvas of its own, at another scale) holds
// the notice back, its time standing still; beside it, or once it closes, the notice shows.
TEST(AchievementNotice, WaitsHiddenWhileAnOpenPanelIsWhereItStands) {
    engine::Screen::setResolution(1280, 720, false);
    NoticeScene s;
    auto canvasAt = [&](const char* name, bool whole) {
        engine::Object* c = s.h.world().createObjectForBuilding(name);
        c->addComponent<engine::ui::Canvas>();
        c->addComponent<engine::ui::CanvasScaler>()->wholeNumberScale = whole;
        return c;
    };
    // The notice: 230x28 at the top middle of a whole-number-scaled canvas (3x at 720 rows).
    engine::Object* noticeCanvas = canvasAt("Notice Canvas", true);
    s.panel->transform().setParent(&noticeCanvas->transform());
    auto* box = s.panel->addComponent<engine::ui::UiRect>();
    box->setAnchor({0.5f, 1});
    box->pivot = {0.5f, 1};
    box->anchoredPosition = {0, -26};
    box->sizeDelta = {230, 28};
    // A panel of the level's canvas (8/3 screen pixels an art pixel), 60 art rows tall.
    engine::Object* levelCanvas = canvasAt("Canvas", false);
    engine::Object* finish = s.h.world().createObjectForBuilding("Finish", levelCanvas);
    auto* rect = finish->addComponent<engine::ui::UiRect>();
    rect->sizeDelta = {200, 60};
    finish->addComponent<engine::ui::Image>();
    finish->addComponent<engine::ui::PanelGroup>();
    s.h.world().finishBuilding(noticeCanvas);
    s.h.world().finishBuilding(levelCanvas);
    struct Case {
        float panelTop;  // art rows from the level canvas's top to the panel's top
        bool waits;
    } cases[] = {{20, true}, {64, false}};  // the notice covers screen rows 78..162: art rows 29..61
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelTop);
        rect->setAnchor({0.5f, 1});
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, -c.panelTop};
        finish->setActive(true);
        game::achievementUnlocked().raise(named("Newbie"));
        s.h.frames(1);
        EXPECT_EQ(s.notice->showing(), "Newbie");
        EXPECT_EQ(s.notice->panelUnder(), c.waits ? "Canvas/Finish" : "");
        EXPECT_EQ(s.panel->activeSelf(), !c.waits);
        s.h.seconds(1.5);
        EXPECT_EQ(s.notice->showing(), c.waits ? "Newbie" : "") << "the time counts only while it shows";
        finish->setActive(false);
        s.h.frames(1);
        EXPECT_EQ(s.panel->activeSelf(), c.waits) << "it shows once the panel has closed";
        s.h.seconds(1.1);
        EXPECT_EQ(s.notice->showing(), "");
        EXPECT_FALSE(s.panel->activeSelf());
    }
}

}  // namespace
