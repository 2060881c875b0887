// The interface manager's panel fades, log console, command line, chord and
// pointer stillness, and the level scene's pause and finish menus.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/Widgets.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"

namespace {

using game::UIManager;
using game::UIMenu;
using namespace ui_test;

struct ManagerScene : UiScene {
    UIManager* m = nullptr;
    engine::Object* stateUI = nullptr;
    engine::ui::Label* logText = nullptr;
    engine::ui::InputField* input = nullptr;

    // The manager's references are set before it is finished, so they are in place when it starts.
    // No frame is run here; tests and derived scenes that need one run it themselves.
    ManagerScene() {
        stateUI = panel("State", 0);
        stateUI->setActive(false);
        logText = h.object("Log")->addComponent<engine::ui::Label>();
        input = h.object("Input")->addComponent<engine::ui::InputField>();
        engine::Object* o = h.world().createObjectForBuilding("UIManager");
        m = o->addComponent<UIManager>();
        m->stateUI = stateUI;
        m->LogText = logText;
        m->InputFieldConsole = input;
        h.world().finishBuilding(o);
    }
    // The alpha sets the starting point of a fade: 0 for a panel that will be opened, 1 for one
    // that is already shown. The object itself stays active until the caller switches it off.
    engine::Object* panel(const std::string& name, float alpha) {
        engine::Object* p = h.object(name);
        p->addComponent<engine::ui::PanelGroup>()->alpha = alpha;
        return p;
    }
    static engine::ui::PanelGroup* group(engine::Object* o) { return o->getComponent<engine::ui::PanelGroup>(); }
};

TEST(UIManagerPanels, FadesTakeTwentyFiveFramesAndGoOnWhilePaused) {
    ManagerScene s;
    engine::Object* p = s.panel("Pause", 0);
    p->setActive(false);
    engine::Time::setTimeScale(0);  // fades step by the fixed step, not by game time
    // The panel is switched on and takes the pointer at once, before the fade has made it visible.
    s.m->MenuOpen(p);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_TRUE(s.group(p)->blocksPointer);
    // A step of 1/25 a frame brings the alpha to 0.96 after 24 frames, and the next frame
    // completes it.
    s.h.frames(24);
    EXPECT_LT(s.group(p)->alpha, 1);
    s.h.frames(1);
    EXPECT_FLOAT_EQ(s.group(p)->alpha, 1);
    // Closing gives up the active menu and the pointer immediately, so a panel that is still
    // fading no longer blocks clicks on what lies behind it.
    s.m->MenuClose(p);
    EXPECT_FALSE(s.m->ActiveMenu);
    EXPECT_FALSE(s.group(p)->blocksPointer);
    s.h.frames(24);
    EXPECT_TRUE(p->activeSelf());  // stays until its fade has ended
    // The 25th frame ends the fade, and only then is the object switched off and its entry removed
    // from CloseMenu.
    s.h.frames(1);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_FLOAT_EQ(s.group(p)->alpha, 0);
    EXPECT_TRUE(s.m->CloseMenu.empty());
}

TEST(UIManagerPanels, ClosingTwiceFadesTwiceAsFastAndOtherPanelsKeepTheActiveOne) {
    ManagerScene s;
    engine::Object* a = s.panel("A", 1);
    engine::Object* b = s.panel("B", 1);
    s.m->MenuOpen(a);
    s.m->MenuClose(b);
    EXPECT_EQ(s.m->ActiveMenu.get(), s.group(a));  // closing another panel leaves it
    // The second call adds another entry for the same panel, and each entry moves the fade one
    // step a frame. Two steps a frame make 24 after 12 frames, just short of the 25 needed, so the
    // panel goes in the 13th.
    s.m->MenuClose(b);
    ASSERT_EQ(s.m->CloseMenu.size(), 2u);
    s.h.frames(12);
    EXPECT_TRUE(b->activeSelf());
    s.h.frames(1);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(s.m->CloseMenu.empty());
    // A closing panel whose object is destroyed is dropped without any other effect.
    s.m->MenuClose(a);
    // The object disappears while its entry is still in CloseMenu. The manager has to drop that
    // entry instead of fading a panel that no longer exists.
    s.h.world().destroy(a);
    s.h.frames(2);
    EXPECT_TRUE(s.m->CloseMenu.empty());
}

TEST(UIManagerConsole, KeepsTheNewestTwentyOneLinesColouredByLevel) {
    ManagerScene s;
    for (int i = 1; i <= 22; ++i) engine::Log::info("line " + std::to_string(i));
    ASSERT_EQ(s.m->Log.size(), 21u);
    EXPECT_EQ(s.m->Log.front(), "<color=white>line 2</color>");
    EXPECT_EQ(s.m->Log.back(), "<color=white>line 22</color>");
    engine::Log::warning("careful");
    engine::Log::error("broken");
    EXPECT_EQ(s.m->Log[19], "<color=yellow>careful</color>");
    EXPECT_EQ(s.m->Log[20], "<color=red>broken</color>");
    const std::string& t = s.logText->getText();
    // The tail is 26 characters long: 11 for the opening tag, 6 for the word, 8 for the closing
    // tag and 1 for the line break.
    EXPECT_EQ(t.substr(t.size() - 26), "<color=red>broken</color>\n");
    EXPECT_EQ(t.find("line 3"), std::string::npos);
}

TEST(UIManagerConsole, CommandLineSplitsAtEveryBlank) {
    using V = std::vector<std::string>;
    // The first piece is the command and the rest are its arguments. Blanks are not merged: a
    // leading one gives an empty command, and a doubled one an empty argument.
    EXPECT_EQ(game::splitCommand("add 100"), std::make_pair(std::string("add"), V{"100"}));
    EXPECT_EQ(game::splitCommand(" add"), std::make_pair(std::string(""), V{"add"}));
    EXPECT_EQ(game::splitCommand("a  b"), std::make_pair(std::string("a"), V{"", "b"}));
    EXPECT_EQ(game::splitCommand("help"), std::make_pair(std::string("help"), V{}));
}

TEST(UIManagerConsole, TheChordTogglesTheDiagnosticsAndF2RunsTheCommandOnce) {
    ManagerScene s;
    s.key("Left Ctrl");
    s.key("Left Shift");
    s.tap("F1");  // two of three modifiers
    EXPECT_FALSE(s.stateUI->activeSelf());
    s.key("Left Alt");
    s.tap("F1");
    EXPECT_TRUE(s.stateUI->activeSelf());
    // An unknown command is enough here, since it is answered with a warning line that can be
    // counted.
    s.input->setText("no_such_command x");
    s.key("F2");
    s.h.frames(3);  // held
    EXPECT_EQ(s.input->getText(), "");
    // The number of lines is taken while F2 is still down. If holding the key ran the command
    // again, the two frames below would add replies.
    const std::size_t replies = s.m->Log.size();
    EXPECT_EQ(s.m->Log.back().rfind("<color=yellow>", 0), 0u);  // the reply is a warning line
    s.h.frames(2);
    EXPECT_EQ(s.m->Log.size(), replies);
    // The three modifiers were never released, so F1 alone completes the chord again.
    s.tap("F1");
    s.h.frames(30);
    EXPECT_FALSE(s.stateUI->activeSelf());  // closed with a fade
}

TEST(UIManagerPointer, TheMouseCountsAsUsedUntilItHasStoodStillForThreeSeconds) {
    ManagerScene s;
    s.pending.push_back(mouseMove(10, 10));
    s.h.frames(1);
    EXPECT_TRUE(s.m->ActiveMouse());
    s.h.seconds(2.9);
    EXPECT_TRUE(s.m->ActiveMouse());
    // If the paused 2 seconds counted, the mouse would have been still for 4.9 seconds and no
    // longer be in use. The 0.2 seconds after the pause bring the total to 3.1, just over the
    // limit.
    engine::Time::setTimeScale(0);  // stillness time stands still while paused
    s.h.seconds(2);
    EXPECT_TRUE(s.m->ActiveMouse());
    engine::Time::setTimeScale(1);
    s.h.seconds(0.2);
    EXPECT_FALSE(s.m->ActiveMouse());
    // A move of a single unit is enough to count as use again.
    s.pending.push_back(mouseMove(11, 10));
    s.h.frames(1);
    EXPECT_TRUE(s.m->ActiveMouse());
}

TEST(UIManagerLifecycle, SecondManagerRemovesItselfAndSceneLoadsSetTheCursorFlag) {
    ManagerScene s;
    engine::Object* o = s.h.world().createObjectForBuilding("Second");
    // The pointer to this component is not kept, because the component removes itself when it
    // finds the first manager in place.
    o->addComponent<UIManager>();
    s.h.world().finishBuilding(o);
    EXPECT_EQ(UIManager::uiManager(), s.m);
    // The handler is called directly with a scene made by hand, so the cursor rule is tested
    // without loading anything. The main menu shows the cursor and a level hides it.
    s.m->OnSceneLoaded(engine::Scene{"MainMenu", 1}, engine::LoadSceneMode::Single);
    EXPECT_TRUE(s.m->CursorVisible);
    s.m->OnSceneLoaded(engine::Scene{"Level0", 2}, engine::LoadSceneMode::Single);
    EXPECT_FALSE(s.m->CursorVisible);
}

TEST(UIManagerDiagnostics, RefreshedTwiceASecondOfGameTimeWhileShown) {
    ManagerScene s;
    engine::ui::Label* stats = s.h.object("Stats")->addComponent<engine::ui::Label>();
    s.m->statsText = stats;
    // The registry is reached through a static function that returns a reference, so the test can
    // put its own list of clips there.
    UIManager::clipRegistry() = [] {
        return std::vector<std::pair<std::string, int>>{{"shot", 3}, {"typing", 1}};
    };
    s.h.seconds(1);
    EXPECT_EQ(stats->getText(), "");  // hidden panel: not written
    s.stateUI->setActive(true);
    // Slightly more than half a second, so that a refresh falls due within it wherever the
    // interval stood when the panel was shown.
    s.h.seconds(0.52);
    const std::string t = stats->getText();
    // The registry outlives the scene, so it is emptied before the checks, and a failure there
    // cannot leave the lambda behind for other tests.
    UIManager::clipRegistry() = nullptr;
    EXPECT_NE(t.find("\n50\nDictionaryAudioClips.Count: 2\nshot :: 3\ntyping :: 1\n\nCursorLockMode = "),
              std::string::npos) << t;
    EXPECT_NE(t.find("\nCursorV: False, JoystickV("), std::string::npos) << t;
    EXPECT_NE(t.find("\n\nItemsCentral: \nItemsExtreme:\n ItemsLateral: \n"), std::string::npos) << t;
    // The text is emptied so that any refresh during the pause would show up as new text.
    stats->setText("");
    engine::Time::setTimeScale(0);
    s.h.seconds(2);
    EXPECT_EQ(stats->getText(), "");  // the refresh waits in game time
    engine::Time::setTimeScale(1);
}

// A level's menus: pause, finish and game-finished panels under a live interface manager.
struct MenuScene : ManagerScene {
    game::GameManager* gm = nullptr;
    UIMenu* menu = nullptr;
    engine::ui::SelectionSystem* sel = nullptr;
    engine::Object *pause, *finish, *finishGame, *pauseButton, *finishButton, *first;
    engine::ui::Label* score = nullptr;

    // Without a pause panel the scene counts as a menu and not a level, which also changes whether
    // the cursor is shown. The base class has already built the interface manager at this point.
    explicit MenuScene(bool withPause = true) {
        engine::Object* g = h.world().createObjectForBuilding("GameManager");
        gm = g->addComponent<game::GameManager>();
        h.world().finishBuilding(g);
        sel = h.object("EventSystem")->addComponent<engine::ui::SelectionSystem>();
        pause = panel("Pause", 0);
        finish = panel("Finish", 0);
        finishGame = panel("FinishGame", 0);
        for (auto* p : {pause, finish, finishGame}) p->setActive(false);
        // The buttons are children of their panels and are hidden along with them, and a hidden
        // button cannot hold the selection. `first` stands outside the panels and stays available.
        pauseButton = h.object("Resume", pause);
        finishButton = h.object("Next", finish);
        first = h.object("First");
        for (auto* b : {pauseButton, finishButton, first}) b->addComponent<engine::ui::Button>();
        score = h.object("Score")->addComponent<engine::ui::Label>();
        engine::Object* o = h.world().createObjectForBuilding("Menu");
        menu = o->addComponent<UIMenu>();
        if (withPause) menu->PauseMenuObj = pause;
        menu->FinishMenuObj = finish;
        menu->FinishGameMenuObj = finishGame;
        menu->PauseMenuObjButton = pauseButton;
        menu->FinishMenuObjButton = finishButton;
        menu->firstSelected = first;
        menu->CountPlayer = score;
        h.world().finishBuilding(o);
        h.frames(1);
    }
};

TEST(UIMenuPause, APressOpensThePanelOnceAndResumingFadesItOut) {
    MenuScene s;
    EXPECT_FALSE(s.m->CursorVisible);  // a level scene hides the cursor
    s.key("Escape");
    EXPECT_TRUE(s.pause->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(s.m->CursorVisible);
    EXPECT_EQ(s.sel->selected(), s.pauseButton);
    s.gm->data().SetPlayerScore(40);
    // Longer than the 25 frames of a fade, so a close started by the held key would have finished
    // by now. Time is stopped as well, and the score label must follow the record regardless.
    s.h.frames(30);  // held through the pause: the score label keeps running
    EXPECT_EQ(s.score->getText(), std::to_string(s.gm->data().PlayerScore()));
    EXPECT_EQ(s.m->CloseMenu.size(), 0u);
    // Resuming restarts time and hides the cursor at once, while the panel itself still needs its
    // 25 frames to fade out.
    s.menu->PauseButton();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(s.m->CursorVisible);
    s.h.frames(24);
    EXPECT_TRUE(s.pause->activeSelf());  // fading out
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Still held: a press counts once, so the pause stays closed until the next one.
    s.h.frames(30);
    EXPECT_FALSE(s.pause->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The key has to be released before it can count as a new press.
    s.key("Escape", false);
    s.key("Escape");
    EXPECT_TRUE(s.pause->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

// Escape, P and pad Start open the pause and close it again; the panel's cancel (Escape,
// pad B: the selection system's unclaimed cancel) resumes; a press and its release before
// one frame count as a press. One press never opens and closes it in one frame.
TEST(UIMenuPause, ThePauseKeysAndTheCancelCloseIt) {
    MenuScene s;
    // The cancel event is connected as the panel uses it. Escape then reaches the menu by two
    // routes, the pause key and the cancel, and one press must still change the state only once.
    s.sel->onCancel.add(s.menu, [m = s.menu] { m->PauseCancel(); });
    struct Case {
        const char* open;
        const char* close;
        bool quick;  // down and up before the same frame
    } cases[] = {
        {"Escape", "Escape", false}, {"P", "P", false}, {"P", "Escape", false},
        {"Escape", "P", true},       {"P", "P", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " then " + c.close + (c.quick ? ", quick" : ""));
        auto press = [&](const char* k) {
            if (c.quick) {
                // Both events are queued before the same frame, so the key is already up again
                // when the menu looks at it.
                s.pending.push_back(keyEvent(k, true));
                s.pending.push_back(keyEvent(k, false));
                s.h.frames(1);
            } else {
                s.key(k);
                // The key stays down for two more frames to show that holding it does not undo the
                // change.
                s.h.frames(2);
                s.key(k, false);
            }
        };
        press(c.open);
        EXPECT_TRUE(s.menu->paused());
        EXPECT_EQ(engine::Time::timeScale(), 0);
        s.h.frames(5);
        press(c.close);
        EXPECT_FALSE(s.menu->paused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        // All cases share one scene, so each fade must have ended before the next case opens the
        // panel again.
        s.h.frames(30);  // faded out
        EXPECT_FALSE(s.pause->activeSelf());
    }
    // The handler holds a pointer to the menu, so it is removed while that menu still exists.
    s.sel->onCancel.remove(s.menu);
}

TEST(UIMenuPause, LosingFocusInALevelStopsItAtOnceAndOpensThePanel) {
    MenuScene s;
    // Time stops within this call, while the panel and its selection are checked only after the
    // next frame.
    s.h.world().applicationPause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0);  // before any other frame runs
    s.h.world().applicationPause(false);
    s.h.frames(1);
    EXPECT_TRUE(s.menu->paused());
    EXPECT_TRUE(s.pause->activeSelf());
    EXPECT_EQ(s.sel->selected(), s.pauseButton);
    s.h.frames(30);
    EXPECT_EQ(engine::Time::timeScale(), 0);  // coming back does not resume
    // Not over a finish panel, and not again while paused.
    s.menu->PauseButton();
    // The pause was ended just before and a finish panel is open now, so losing focus must neither
    // stop time nor open the pause panel.
    s.menu->OpenFinishMenu();
    s.h.world().applicationPause(true);
    s.h.frames(1);
    EXPECT_FALSE(s.menu->paused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(UIMenuPause, NoPauseWhileAFinishPanelIsOpenOrWithoutAPausePanel) {
    {
        MenuScene s;
        s.menu->OpenFinishMenu();
        EXPECT_EQ(s.sel->selected(), s.finishButton);
        EXPECT_TRUE(s.m->CursorVisible);
        // The key is pressed while the finish panel is open and stays down until that panel has
        // closed, which tests whether the old press would open the pause afterwards.
        s.key("Escape");
        s.h.frames(3);
        EXPECT_FALSE(s.pause->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        s.menu->FinishButton();
        // One frame more than the fade takes, so the finish panel is surely switched off.
        s.h.frames(26);
        EXPECT_FALSE(s.finish->activeSelf());
        EXPECT_FALSE(s.pause->activeSelf());  // the press was spent on the finish panel
        s.key("Escape", false);
        s.key("Escape");
        EXPECT_TRUE(s.pause->activeSelf());
    }
    {
        MenuScene s(false);
        EXPECT_TRUE(s.m->CursorVisible);  // a menu scene shows the cursor
        s.key("Escape");
        s.h.frames(3);
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST(UIMenuPause, TheGameFinishedPanelOpensOnlyAfterTheLastLevel) {
    MenuScene s;
    // On a fresh record the game is not finished, so this call must have no effect.
    s.menu->OpenFinishGameMenu();
    EXPECT_FALSE(s.finishGame->activeSelf());
    while (!s.gm->data().FinishGame()) s.gm->data().NextLevel();
    s.menu->OpenFinishGameMenu();
    EXPECT_TRUE(s.finishGame->activeSelf());
    // No button is assigned for this panel, so opening it leaves nothing selected.
    EXPECT_EQ(s.sel->selected(), nullptr);
    s.key("Escape");
    EXPECT_FALSE(s.pause->activeSelf());
}

TEST(UIMenuSelection, ADirectionBringsTheSelectionBack) {
    MenuScene s;
    // The start selection is not applied when the scene starts. It waits for the first direction
    // press.
    ASSERT_EQ(s.sel->selected(), nullptr);
    s.key("Down");
    EXPECT_EQ(s.sel->selected(), s.first);  // nothing remembered: the start selection
    s.key("Down", false);
    s.finish->setActive(true);  // a hidden button cannot hold the selection
    s.sel->setSelected(s.finishButton);
    // The menu takes note of the current selection during a frame, so one has to pass before
    // lastSelected is checked.
    s.h.frames(1);
    EXPECT_EQ(s.menu->lastSelected.get(), s.finishButton);
    // Clearing the selection does not make the menu forget the button. Nothing comes back by
    // itself either, only on a direction press.
    s.sel->clearSelection();
    s.h.frames(1);
    EXPECT_EQ(s.sel->selected(), nullptr);
    s.key("Left");
    EXPECT_EQ(s.sel->selected(), s.finishButton);  // the remembered one
    // Remembered but hidden since: nothing that cannot take the selection is brought back.
    s.key("Left", false);
    s.sel->clearSelection();
    s.finish->setActive(false);
    s.key("Left");
    // The remembered button is hidden with its panel, and the menu does not fall back to the start
    // selection either.
    EXPECT_EQ(s.sel->selected(), nullptr);
}

TEST(UIMenuButtons, NextLevelChoosesTheIntroAtLevelZeroAndReplaysOpenWorlds) {
    // The chapter table can be read without a manager, so the expected names exist before any
    // scene is built.
    const auto& chapters = game::GameManager::defaultChapters();
    struct Case {
        int levels;  // NextLevel() calls on a fresh record
        bool openworld;
        std::string scene;
    } cases[] = {
        {0, false, chapters[0].ScreencaverName},
        {1, false, "Level0"},
        {5, false, chapters[1].ScreencaverName},  // chapter 1 begins with its intro
        {6, false, "Level1"},
        {30, false, chapters[0].ScreencaverName},  // the game finished: the level chosen to play again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        MenuScene s;
        // Five calls complete the first chapter, so the record stands at level 0 of the next one
        // and its intro is due. The sixth moves past the intro to the level scene.
        for (int i = 0; i < c.levels; ++i) s.gm->data().NextLevel();
        s.menu->openworld = c.openworld;
        s.menu->NextLevelButton();
        EXPECT_TRUE(game::GameManager::LoadingLevel());
        EXPECT_EQ(game::GameManager::ToNameScane(), c.scene);
    }
    MenuScene s;
    game::GameManager::LoadScane("OpenWorld");
    // The first load must have ended before the button is pressed. Otherwise LoadingLevel() would
    // still be true from this request and prove nothing about the button.
    ASSERT_TRUE(s.runUntil([] { return !game::GameManager::LoadingLevel(); }, 10));
    s.menu->openworld = true;
    s.menu->NextLevelButton();
    EXPECT_TRUE(game::GameManager::LoadingLevel());
    EXPECT_EQ(game::GameManager::ToNameScane(), "OpenWorld");  // reloads the scene requested last
}

}  // namespace
