// Level dialogs: choosing a conversation, typing pages, the key prompt and its
// wait, pausing, portraits, and the end of a conversation.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "ui/Dialogs.h"

namespace {

using game::Dialogs;
using namespace ui_test;

const std::string kPrompt = "\n<color=#E7894EFF>Press any key...</color>";

std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

SDL_Event touchDown() {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.8f;
    e.tfinger.y = 0.8f;
    return e;
}

struct DialogScene : UiScene {
    Dialogs* d = nullptr;
    engine::ui::Label* text = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::UiRect* rect = nullptr;
    engine::Animator* portrait = nullptr;
    int ended = 0;
    bool activeWhenEnded = true;

    // Level 0: wave 0 (two turns, the first with two pages), level 2: wave 1 (one short page).
    DialogScene() {
        engine::Object* panel = h.object("Panel");
        engine::Object* iconObj = h.object("Icon", panel);
        icon = iconObj->addComponent<engine::ui::Image>();
        icon->sprite = sprite("authored");
        portrait = iconObj->addComponent<engine::Animator>();
        engine::Object* textObj = h.object("Text", panel);
        rect = textObj->addComponent<engine::ui::UiRect>();
        rect->sizeDelta = {100, 31};
        rect->anchoredPosition = {7, 0};
        text = textObj->addComponent<engine::ui::Label>();

        engine::Object* o = h.world().createObjectForBuilding("Dialogs");
        d = o->addComponent<Dialogs>();
        Dialogs::DialogPanel p;
        p.Panel = panel;
        p.Icon = icon;
        p.PanelText = rect;
        p.Text = text;
        p.iconAnimator = portrait;
        d->panels = {p};
        Dialogs::Message first;
        first.Keys = {"Hello", "Second page"};
        first.image = sprite("pilot");
        first.TriggerName = "Talk";
        Dialogs::Message second;
        second.Keys = {"Bye"};
        Dialogs::Dialog start;
        start.NumberWave = 0;
        start.message = {first, second};
        start.EndDialog.add(this, [this] {
            ++ended;
            activeWhenEnded = d->DialogActive();
        });
        Dialogs::Dialog late;
        late.NumberWave = 1;
        Dialogs::Message m;
        m.Keys = {"Level two"};
        late.message = {m};
        d->LevelsDialogs.resize(3);
        d->LevelsDialogs[0].dialogs = {start};
        d->LevelsDialogs[2].dialogs = {late};
        h.world().finishBuilding(o);
        h.frames(1);
    }
};

TEST(Dialogs, PagesTypeWaitForAKeyAndTheTurnsCloseInOrder) {
    DialogScene s;
    s.d->ActiveDialog(0, 0);
    EXPECT_TRUE(s.d->DialogActive());
    EXPECT_EQ(s.icon->sprite->name, "pilot");
    EXPECT_TRUE(s.portrait->enabled());
    EXPECT_EQ(s.text->getText(), "H");  // the first character comes at once
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "Hello" + kPrompt; }, 2));
    EXPECT_FLOAT_EQ(s.rect->anchoredPosition.x, 7);
    EXPECT_FLOAT_EQ(s.rect->anchoredPosition.y, -15);  // -(31 / 2) toward zero
    s.h.seconds(5);
    EXPECT_EQ(s.text->getText(), "Hello" + kPrompt);  // waits for a key as long as it takes
    s.tap("Space");
    EXPECT_EQ(s.text->getText(), "S");  // cleared, the second page begins
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "Second page" + kPrompt; }, 2));
    s.tap("Return");
    // "Exit", 0.5 s, then the second turn: no image keeps the portrait, no trigger disables its animation.
    // The closing panel shows no page: the text does not stay behind while the frame shrinks.
    s.h.seconds(0.4);
    EXPECT_EQ(s.text->getText(), "");
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "B"; }, 0.3));
    EXPECT_EQ(s.icon->sprite->name, "pilot");
    EXPECT_FALSE(s.portrait->enabled());
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "Bye" + kPrompt; }, 1));
    s.tap("A");
    EXPECT_TRUE(s.d->DialogActive());
    EXPECT_EQ(s.ended, 0);
    ASSERT_TRUE(s.runUntil([&] { return !s.d->DialogActive(); }, 1));
    EXPECT_EQ(s.ended, 1);
    EXPECT_FALSE(s.activeWhenEnded);  // false in the same step as the end notification
}

TEST(Dialogs, OnATouchScreenAPageTurnsByItselfOnceItHasBeenRead) {
    // A phone's browser: touch texts and the page turning by itself from the first frame,
    // while both thumbs stay on the controls.
    engine::Input::setTouchFirst(true);
    DialogScene s;
    s.d->ActiveDialog(0, 0);
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText().rfind("Hello\n", 0) == 0; }, 2));
    const double shown = engine::Time::time();
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "S"; }, 5));
    EXPECT_NEAR(engine::Time::time() - shown, Dialogs::touchPageSeconds(5), 0.05);
    // A tap turns a page sooner.
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText().rfind("Second page\n", 0) == 0; }, 2));
    s.pending.push_back(touchDown());
    s.h.frames(1);
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "B"; }, 1));
    engine::Input::setTouchFirst(false);
}

TEST(Dialogs, APanelStandsAwayFromTheShipAndDoesNotFlickerAtTheMiddle) {
    const struct {
        float shipY;  // 0 the top of the screen, 1 the bottom
        bool top, expected;
    } cases[] = {{0.9f, true, true},   {0.9f, false, true},  {0.1f, true, false}, {0.1f, false, false},
                 {0.45f, true, true},  {0.55f, false, false}, {0.35f, true, false}, {0.65f, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::panelOnTop(c.shipY, c.top), c.expected) << c.shipY << " from " << (c.top ? "top" : "bottom");
}

TEST(Dialogs, FortyCharactersTakeTwoSecondsAndAPauseFreezesTypingAndTheKeyWait) {
    DialogScene s;
    s.d->LevelsDialogs[0].dialogs[0].message[0].Keys = {std::string(40, 'x'), "Paused page"};
    s.d->ActiveDialog(0, 0);
    const double t0 = engine::Time::time();
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText().size() >= 40; }, 3));
    // The 40th character after 39 waits of 0.05 s (each ends with the frame that reaches it).
    EXPECT_GE(engine::Time::time() - t0, 39 * 0.05 - 1e-3);
    EXPECT_LE(engine::Time::time() - t0, 39 * (0.05 + s.h.frameTime()) + 1e-3);
    // The second page waits for its key; a key pressed while paused does not confirm it.
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText().find(kPrompt) != std::string::npos; }, 1));
    s.tap("Space");
    s.h.seconds(1);  // types on the second page
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText().find(kPrompt) != std::string::npos; }, 3));
    engine::Time::setTimeScale(0);
    s.tap("Space");  // pressed during the pause: does not confirm
    s.h.seconds(1);
    engine::Time::setTimeScale(1);
    s.h.seconds(1);
    EXPECT_NE(s.text->getText().find(kPrompt), std::string::npos);
    EXPECT_EQ(s.text->getText().substr(0, 11), "Paused page");
}

TEST(Dialogs, TypingStandsStillWhilePaused) {
    DialogScene s;
    s.d->ActiveDialog(0, 0);
    s.h.frames(4);
    const std::string before = s.text->getText();
    engine::Time::setTimeScale(0);
    s.h.seconds(2);
    EXPECT_EQ(s.text->getText(), before);
    engine::Time::setTimeScale(1);
    ASSERT_TRUE(s.runUntil([&] { return s.text->getText() == "Hello" + kPrompt; }, 1));
}

TEST(Dialogs, ChoosingTheLevelOnceAndIgnoringUnknownNumbers) {
    DialogScene s;
    s.d->ActiveDialog(7, 0);  // no such level, and no level chosen
    EXPECT_FALSE(s.d->DialogActive());
    EXPECT_EQ(s.d->currrentArrayDialog, nullptr);
    s.d->ActiveDialog(2, 5);  // the level is chosen, but no conversation has number 5
    EXPECT_FALSE(s.d->DialogActive());
    EXPECT_EQ(s.d->currrentArrayDialog, &s.d->LevelsDialogs[2]);
    s.d->ActiveDialog(0, 0);  // another level later: still level 2, which has no wave 0
    EXPECT_FALSE(s.d->DialogActive());
    s.d->ActiveDialog(0, 1);  // level 2's wave 1
    EXPECT_TRUE(s.d->DialogActive());
    EXPECT_EQ(s.text->getText(), "L");
}

}  // namespace
