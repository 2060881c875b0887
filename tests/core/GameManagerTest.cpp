// The game manager: start-up, scene changes with their fade, saving on pause and quit.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Services.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace coretest;

namespace {

// Powers of two keep the fade exact: 128 frames of 1/64 s are 2 s.
constexpr float kFrame = 1.0f / 64.0f;
// One direction of the fade only. A whole scene change takes twice this, 256 frames: 128 to black
// and 128 back.
constexpr int kFadeFrames = 128;

// A world whose start scene holds the game manager, as in the game.
struct StartedGame {
    // Registers the scenes but loads none, so a test can still change files or settings before
    // start(). The catalogue is captured by value because the scene function runs later, and runs
    // again each time StartScane is loaded.
    explicit StartedGame(const GameManager::Catalogue& c = catalogue()) : h(kFrame) {
        auto& scenes = h.world().scenes();
        scenes.registerScene("StartScane", [c](engine::World& w) {
            // The catalogue goes in between createObjectForBuilding and finishBuilding, so the
            // manager has it by the time its object is finished.
            engine::Object* o = w.createObjectForBuilding("GameManager");
            o->addComponent<GameManager>()->setCatalogue(c);
            w.finishBuilding(o);
        });
        // Empty scenes are enough, as the tests look only at names, fades and log lines. A name
        // left out here, such as NoSuchScene, cannot be loaded.
        for (const char* name : {"MainMenu", "Level0", "Level1", "Level2", "Screensaver0", "Screensaver1", "Screensaver2"})
            scenes.registerScene(name, [](engine::World&) {});
    }
    // A failed ASSERT leaves only this function, and the calling test goes on. Tests that need the
    // manager check for it themselves or rely on gm().
    void start() { ASSERT_TRUE(h.world().scenes().loadSceneNow("StartScane")); }
    // Start-up done: the save files read and the main menu faded in.
    void startAndSettle() {
        start();
        // These two frames have to come before untilIdle(), which returns at once while no change
        // is in progress. The change to the main menu begins within them.
        h.frames(2);
        untilIdle();
    }
    // Dereferences the pointer unchecked, so it may be called only after start() has built the
    // manager.
    GameManager& gm() { return *GameManager::gameManager(); }
    std::string scene() { return h.world().scenes().activeScene().name; }
    // Runs frames until the scene change in progress has ended (at most `limit`).
    int untilIdle(int limit = 1000) {
        // The count lets tests check the exact length of a change. The limit turns a change that
        // never ends into a failed check instead of a hung run.
        int n = 0;
        while (GameManager::LoadingLevel() && n < limit) h.frames(1), ++n;
        return n;
    }
    engine::testing::Harness h;
};

}  // namespace

TEST(GameManager, StartsFromAnEmptyFolderAndFadesIntoTheMainMenu) {
    // Locals are destroyed in reverse order, so the world goes first, while the log capture and
    // the data folder still exist.
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.start();
    ASSERT_TRUE(GameManager::gameManager());
    EXPECT_EQ(g.gm().season(), game::seasonOfMonth(0).value_or(g.gm().season()));
    g.h.frames(2);  // the physics step, then the load
    // The line for the fresh record comes before the scene's own line: the record is made while
    // the scene is being built, and the files are read afterwards.
    EXPECT_TRUE(log.inOrder({"//НОВЫ СТАНДАРТЫНЕ ДАННЫЕ...", "LOADED SCENE: StartScane", "Loading Data...", "No Data...",
                             "Loading Archive Data...", "No Archive Data...", "LOADING SCANE: MainMenu"}))
        << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.levelOf("No Data..."), engine::LogLevel::Warning);
    EXPECT_EQ(log.levelOf("No Archive Data..."), engine::LogLevel::Warning);
    EXPECT_EQ(g.gm().data().NumberOfVisits(), 1) << "the fresh record stays in use";

    // 2 s to black, the load, 2 s back.
    EXPECT_EQ(g.scene(), "StartScane");
    // The first fade step falls in the second of the two frames above. After these 126 more, 127
    // of the 128 steps are done, so the screen is just short of black.
    g.h.frames(kFadeFrames - 2);
    EXPECT_EQ(g.scene(), "StartScane");
    EXPECT_LT(GameManager::Alpha(), 1.0f);
    // Step 128 reaches full black, and the new scene is loaded in that same frame.
    g.h.frames(1);
    EXPECT_EQ(GameManager::Alpha(), 1.0f);
    EXPECT_EQ(g.scene(), "MainMenu");
    EXPECT_TRUE(log.has("LOADED SCENE: MainMenu"));
    EXPECT_EQ(g.untilIdle(), kFadeFrames);
    EXPECT_EQ(GameManager::Alpha(), 0.0f);
    EXPECT_TRUE(g.h.world().find("GameManager")) << "the manager survives the scene change";
}

TEST(GameManager, StartSceneSettingReplacesTheMainMenu) {
    TempDataFolder folder;
    LogCapture log;
    // Has to be set before the start-up picks the scene it changes to.
    engine::Application::setSetting("start_scene", "Level1");
    StartedGame g;
    g.start();
    // One frame passes before the first fade step, then 128 steps lead to black and the load.
    g.h.frames(kFadeFrames + 1);
    EXPECT_EQ(g.scene(), "Level1");
    EXPECT_TRUE(log.has("LOADING SCANE: Level1"));
}

TEST(GameManager, SceneRequestsDuringAChangeAreDroppedButQuitTakesOver) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.start();
    g.h.frames(2);
    // Level0 is asked for while the screen still darkens and MainMenu is not loaded yet. The
    // request is dropped, not queued: the target stays and no line is logged.
    GameManager::LoadScane("Level0");  // the start-up's MainMenu change is running
    EXPECT_EQ(GameManager::ToNameScane(), "MainMenu");
    EXPECT_FALSE(log.has("LOADING SCANE: Level0"));
    g.untilIdle();
    EXPECT_EQ(g.scene(), "MainMenu");

    // Quit during a fade back in turns it into a fade to black and ends the run at full black.
    GameManager::LoadScane("Level1");
    // 128 steps to black and 10 back leave Alpha at 118/128, about 0.92, with room to rise again.
    g.h.frames(kFadeFrames + 10);
    ASSERT_EQ(g.scene(), "Level1");
    // True here because the new scene is in and the fade is on its way back, the half in which a
    // change can be turned round.
    ASSERT_TRUE(GameManager::LevelIsLoaded());
    const float before = GameManager::Alpha();
    ASSERT_GT(before, 0.0f);
    GameManager::Quit();
    g.h.frames(1);
    // The fade reverses from its present value without a jump, and the quit request waits until
    // the screen is black.
    EXPECT_GT(GameManager::Alpha(), before);
    EXPECT_FALSE(g.h.world().quitRequested());
    while (GameManager::Alpha() < 1.0f) g.h.frames(1);
    EXPECT_TRUE(g.h.world().quitRequested());
    EXPECT_EQ(g.scene(), "Level1") << "Quit is no scene";
}

TEST(GameManager, ASceneAskedForWhileTheLastFadesInTurnsTheFadeRound) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    GameManager::LoadScane("Level0");
    // Alpha is now 1 - 32/128 = 0.75.
    g.h.frames(kFadeFrames + 32);  // black, Level0 loaded, a quarter of the way back
    ASSERT_EQ(g.scene(), "Level0");
    const float before = GameManager::Alpha();
    ASSERT_GT(before, 0.0f);
    ASSERT_LT(before, 1.0f);
    // Unlike a request made on the way to black, this one is accepted, as Level0 has already
    // loaded. It is logged at once, before the next frame.
    GameManager::LoadScane("MainMenu");  // a button pressed as the level appears
    EXPECT_TRUE(log.has("LOADING SCANE: MainMenu"));
    g.h.frames(1);
    EXPECT_GT(GameManager::Alpha(), before) << "back to black from where the fade was";
    g.untilIdle();
    EXPECT_EQ(g.scene(), "MainMenu");
    EXPECT_EQ(GameManager::Alpha(), 0.0f);
    EXPECT_FALSE(GameManager::LoadingLevel());

    // Try again pressed as the level fades in reloads it.
    GameManager::LoadScane("Level1");
    g.h.frames(kFadeFrames + 32);
    ASSERT_EQ(g.scene(), "Level1");
    // Counted after the first load and before the reload, so exactly one more is expected.
    const int loads = log.count("LOADED SCENE: Level1");
    GameManager::ReloadScane();
    g.untilIdle();
    EXPECT_EQ(log.count("LOADED SCENE: Level1"), loads + 1);
}

TEST(GameManager, ReloadLoadsTheLastRequestedSceneAgain) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    GameManager::LoadScane("Level1");
    g.untilIdle();
    ASSERT_EQ(g.scene(), "Level1");
    // The scene name is the same before and after a reload, so only the number of load lines can
    // show that it happened.
    const int loadsBefore = log.count("LOADED SCENE: Level1");
    GameManager::ReloadScane();
    g.untilIdle();
    EXPECT_EQ(log.count("LOADED SCENE: Level1"), loadsBefore + 1);
    EXPECT_EQ(log.count("LOADING SCANE: Level1"), 1) << "a reload is not logged as a new request";
}

TEST(GameManager, ReloadBeforeAnyRequestDoesNothing) {
    LogCapture log;
    // The manager's functions are static and the tests share a process, so this also checks that a
    // scene requested in an earlier world is not carried over. No manager exists here either.
    engine::testing::Harness fresh;  // a new world: no scene asked for in it yet
    GameManager::ReloadScane();
    EXPECT_FALSE(GameManager::LoadingLevel());
    EXPECT_TRUE(log.has("ReloadScane: no scene has been loaded yet, nothing to reload"));
}

TEST(GameManager, ASceneThatCannotLoadFadesBackInsteadOfStayingBlack) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();  // the first change of a run never waits; this one does
    GameManager::LoadScane("NoSuchScene");
    // A normal change takes 256 frames, so 384 leaves up to 128 for giving up on the missing
    // scene. Without this bound, untilIdle() would stop quietly at its own limit.
    EXPECT_LT(g.untilIdle(), 3 * kFadeFrames);
    EXPECT_FALSE(GameManager::LoadingLevel());
    EXPECT_EQ(g.scene(), "MainMenu");
    GameManager::LoadScane("Level0");
    g.untilIdle();
    EXPECT_EQ(g.scene(), "Level0") << "later changes still work";
}

TEST(GameManager, ListenerVolumeFollowsTheFade) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    ASSERT_EQ(g.gm().data().SoundVolume, 0.5f);
    GameManager::LoadScane("Level0");
    g.h.frames(kFadeFrames / 2);
    EXPECT_EQ(GameManager::Alpha(), 0.5f);
    // The volume is the setting times what the fade leaves: 0.5 * (1 - 0.5) = 0.25. The steps are
    // exact in binary, so plain equality works.
    EXPECT_EQ(game::services::listenerVolume(), 0.25f);
    g.h.frames(kFadeFrames / 2);
    EXPECT_EQ(game::services::listenerVolume(), 0.0f) << "full black";
    g.untilIdle();
    EXPECT_EQ(game::services::listenerVolume(), 0.5f);

    // With the setting at 0 the volume has to stay 0 at every fade value, so it is checked after
    // each frame of both halves, not just at the end.
    g.gm().data().SoundVolume = 0;
    GameManager::LoadScane("Level1");
    for (int i = 0; i < 3 * kFadeFrames && GameManager::LoadingLevel(); ++i) {
        g.h.frames(1);
        ASSERT_EQ(game::services::listenerVolume(), 0.0f);
    }
}

TEST(GameManager, TheFadeRunsWhileGameTimeStands) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    engine::Time::setTimeScale(0);
    GameManager::LoadScane("Level2");
    // Exactly as long as with time running, so the fade does not depend on the time scale.
    EXPECT_EQ(g.untilIdle(), 2 * kFadeFrames);
    EXPECT_EQ(g.scene(), "Level2");
    // The time scale is static and would outlast this world. The checks above are EXPECT, so a
    // failure still reaches this line.
    engine::Time::setTimeScale(1);
}

TEST(GameManager, ASecondManagerRemovesItselfAndTheFirstStartsAgain) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    GameManager* first = GameManager::gameManager();
    auto record = first->dataPtr();
    // Loading the start scene again builds a second manager beside the one that survived the
    // change.
    GameManager::LoadScane("StartScane");
    g.untilIdle();
    EXPECT_EQ(GameManager::gameManager(), first);
    EXPECT_EQ(g.h.world().findComponents<GameManager>().size(), 1u);
    EXPECT_EQ(log.count("//НОВЫ СТАНДАРТЫНЕ ДАННЫЕ..."), 1) << "the second one made no record";
    EXPECT_EQ(log.count("Loading Data..."), 2) << "the first one ran the start-up again";
    g.untilIdle();
    // untilIdle() returns 0 when nothing is running, so the calls around these two frames work
    // whether or not the repeated start-up has already begun its change to MainMenu.
    g.h.frames(2);
    g.untilIdle();
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(GameManager, SavesWhenPausedAndWhenQuitting) {
    TempDataFolder folder;
    LogCapture log;
    StartedGame g;
    g.startAndSettle();
    g.h.world().applicationPause(false);
    EXPECT_FALSE(std::filesystem::exists(folder.file("sd45.kv7"))) << "resuming saves nothing";
    g.h.world().applicationPause(true);
    for (const char* f : {"sd45.kv7", "sda45.kv7", "sdt45.kv7"})
        EXPECT_TRUE(std::filesystem::exists(folder.file(f))) << f;
    // The byte order mark of big-endian UTF-16.
    EXPECT_EQ(folder.read("sd45.kv7").substr(0, 2), std::string("\xFE\xFF", 2));
    // Changed after the save on pause, so the 1 read back below can only come from the save on
    // quit.
    g.gm().data().AddNumberOfKills();
    g.h.world().applicationQuit();
    EXPECT_EQ(game::SaveDocument::read(folder.read("sd45.kv7"))->NumberOfKills(), 1);
}

TEST(GameManager, GameTimeAddsThisRunsMinutesToTheLoadedTotal) {
    TempDataFolder folder;
    LogCapture log;
    {
        auto d = freshRecord();
        d->SetData();
    }
    // The text of this file can be searched as plain bytes. 22 is the length of the GameTime
    // element with its value 0.
    std::string doc = folder.read("sdt45.kv7");
    doc.replace(doc.find("<GameTime>0</GameTime>"), 22, "<GameTime>10</GameTime>");
    // The UTF-8 mark is put in front because the edited text becomes the main save file, which is
    // the one read first.
    folder.write("sd45.kv7", "\xEF\xBB\xBF" + doc);
    StartedGame g;
    g.start();
    g.h.frames(2);
    EXPECT_EQ(g.gm().data().gameTime(), 10.0f);
    g.h.seconds(60);
    // gameTime() gives the loaded 10 minutes alone, GameTime() adds this run: 10 + 60/60 = 11. The
    // tolerance of 0.6 s covers the two frames run before.
    EXPECT_NEAR(g.gm().data().GameTime(), 11.0f, 0.01f);
}

TEST(GameManager, JoysticksArePolledEveryTwoSeconds) {
    LogCapture log;
    StartedGame g;
    g.start();
    // Just past the first poll at 2 s, so the flag is the result of a poll and not merely its
    // starting value.
    g.h.seconds(2.1);
    EXPECT_FALSE(GameManager::ActiveJoystick()) << "no joystick is plugged in";
}

TEST(Replay, TheChooserStepsThroughEveryChaptersLevelsAndWrapsAround) {
    struct Case {
        GameManager::Replay from;
        int step;
        GameManager::Replay to;
    };
    const Case cases[] = {
        {{0, 0}, 1, {0, 1}},
        {{0, 4}, 1, {1, 0}},    // chapter 1 has 5 levels
        {{1, 9}, 1, {2, 0}},    // chapter 2 has 10
        {{2, 14}, 1, {0, 0}},   // past the last level: the first again
        {{0, 0}, -1, {2, 14}},  // and back
        {{1, 0}, -1, {0, 4}},
    };
    for (const Case& c : cases) {
        // Needs no world or manager. The cases rest on chapters of 5, 10 and 15 levels, counted
        // from 0, so {2, 14} is the last level of all.
        const GameManager::Replay r = GameManager::nextReplay(c.from, c.step);
        EXPECT_EQ(r.chapter, c.to.chapter) << c.from.chapter << "/" << c.from.level << " " << c.step;
        EXPECT_EQ(r.level, c.to.level) << c.from.chapter << "/" << c.from.level << " " << c.step;
    }
}
