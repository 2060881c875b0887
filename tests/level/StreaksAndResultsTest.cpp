// Kill streaks (thresholds, badges, pauses and fades) and the level's results
// (count-up steps, the finished results line, the experience bars, totals after the game's end).
#include <gtest/gtest.h>

#include <SDL.h>

#include "LevelScene.h"
#include "engine/input/Input.h"
#include "level/SeriesKills.h"

namespace {

using namespace level_test;

TEST(KillStreak, ThresholdsByLevelAndTheLevelFromTheCount) {
    struct Case {
        int level, kills, announced;
    } cases[] = {
        {0, 3, 0}, {0, 4, 1}, {0, 5, 2}, {0, 9, 3}, {0, 15, 5},  // a high count skips levels
        {1, 5, 0}, {1, 6, 2}, {2, 8, 0}, {2, 9, 3},   {3, 12, 0},
        {3, 13, 4}, {4, 15, 0}, {4, 16, 5}, {5, 100, 0}, {7, 100, 0}, {-1, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpawnManager::StreakAnnouncement(c.level, c.kills), c.announced)
            << "level " << c.level << ", " << c.kills << " kills";
}

// A level long enough to watch streaks: one endless wave that spawns nothing.
void endless(LevelScene& s) {
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 0, nullptr, 1000)};
        l.MaxEnemy = 0;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        l.cooldownBonuses = l.cooldownGarbage = 1000;
        m.levelSettings = {l};
        m.Cooldown = 3;
    });
}

TEST(KillStreak, BadgesArePacedAndFadeWhenKillsStop) {
    LevelScene s;
    endless(s);
    s.h.frames(1);
    ASSERT_TRUE(s.runUntil([&] {
        s.sm->numberKills = 9;  // at level 0: badge entry 2, level 3
        return s.sm->levelSeriesKills() != 0;
    }, 1.1));
    EXPECT_EQ(s.sm->levelSeriesKills(), 3);
    EXPECT_EQ(s.badge->sprite->name, "badge2");
    const double first = engine::Time::time();
    // Fed again at once: the next badge waits for Cooldown (3 s).
    ASSERT_TRUE(s.runUntil([&] {
        s.sm->numberKills = 14;
        return s.sm->levelSeriesKills() == 4;
    }, 10));
    const double second = engine::Time::time();
    EXPECT_GE(second - first, 3.0);
    EXPECT_LE(second - first, 4.1);
    EXPECT_EQ(s.badge->sprite->name, "badge3");

    // Kills stop: one recent kill forgotten every 0.5 s, the level down one every 2 s.
    s.sm->numberKills = 4;
    const double t0 = engine::Time::time();
    ASSERT_TRUE(s.runUntil([&] { return s.sm->numberKills == 0; }, 5));
    // Four steps of 0.5 s (and a frame), the first one possibly shortened by the running timer.
    EXPECT_GT(engine::Time::time() - t0, 1.5);
    EXPECT_LE(engine::Time::time() - t0, 2.1);
    ASSERT_TRUE(s.runUntil([&] { return s.sm->levelSeriesKills() == 0; }, 10));
    EXPECT_NEAR(engine::Time::time() - second, 8.0, 0.2);  // four steps of 2 s after the second badge
}

TEST(KillStreak, AtLevelFiveNothingIsShownUntilItHasFaded) {
    LevelScene s;
    endless(s);
    s.h.frames(1);
    ASSERT_TRUE(s.runUntil([&] {
        s.sm->numberKills = 15;
        return s.sm->levelSeriesKills() == 5;
    }, 1.1));
    // Keep the count at 15 (below 16): level 5 announces never, level 4 needs 16.
    int previous = 5;
    for (int i = 0; i < 150; ++i) {  // 3 s
        s.sm->numberKills = 15;
        s.h.frames(1);
        EXPECT_LE(s.sm->levelSeriesKills(), previous) << "a badge was announced at frame " << i;
        previous = s.sm->levelSeriesKills();
    }
    EXPECT_EQ(s.sm->levelSeriesKills(), 4);  // faded after 2 s, no new badge at 15
    ASSERT_TRUE(s.runUntil([&] {
        s.sm->numberKills = 16;
        return s.sm->levelSeriesKills() == 5;
    }, 1.1));
}

TEST(Results, CountUpSteps) {
    auto range = [](int from, int to, int step) {
        std::vector<int> v;
        for (int i = from; i <= to; i += step) v.push_back(i);
        return v;
    };
    std::vector<int> k45 = range(0, 44, 2);
    k45.push_back(45);
    EXPECT_EQ(SpawnManager::CountSteps(45), k45);
    EXPECT_EQ(SpawnManager::CountSteps(7), range(0, 7, 1));
    EXPECT_EQ(SpawnManager::CountSteps(0), std::vector<int>{0});
    EXPECT_EQ(SpawnManager::CountSteps(40), range(0, 40, 2));  // lands on the figure itself: not repeated

    const auto t = SpawnManager::TimeSteps(1.5f);
    ASSERT_EQ(t.size(), 21u);
    // Always two decimals, so that the figures do not jump in width as they count.
    EXPECT_EQ(t[0], "0.00");
    EXPECT_EQ(t[1], "4.50");
    EXPECT_EQ(t[2], "9.00");
    EXPECT_EQ(t.back(), "90.00");
    // A time that the steps miss closes on its exact figure.
    const auto odd = SpawnManager::TimeSteps(0.123456f);
    EXPECT_EQ(odd.back(), "7.41");
    EXPECT_EQ(SpawnManager::TimeSteps(0), std::vector<std::string>{"0.00"});
    EXPECT_EQ(SpawnManager::FormatSeconds(0.125), "0.12");  // halves to the even neighbour
    EXPECT_EQ(SpawnManager::FormatSeconds(0.135), "0.14");
}

// Return goes down in the next frame and up in the one after.
void pressReturn(LevelScene& s) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        s.h.world().beginFrame().add(&e, [e, &s] {
            engine::Input::handleEvent(e);
            s.h.world().beginFrame().remove(&e);
        });
        s.h.frames(1);
    }
}

// A one-wave level of a single enemy: won as soon as that enemy is gone (the waits
// below shoot it down the moment it appears).
void quickVictory(LevelScene& s) {
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 1)};
        l.MaxEnemy = 1;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        l.cooldownBonuses = l.cooldownGarbage = 1000;
        for (int i = 0; i < 5; ++i) m.levelSettings.push_back(l);
    });
}

TEST(Results, TheFinishedLineAndTheExperienceBars) {
    LevelScene s;
    s.data().SetPlayerExperience(30);
    quickVictory(s);
    s.h.frames(1);
    for (int i = 0; i < 45; ++i) s.data().AddNumberOfKills();
    s.data().NumberOfDamage += 7;
    std::vector<std::string> seen;
    ASSERT_TRUE(s.runUntil([&] {
        if (seen.empty() || seen.back() != s.stats->getText()) seen.push_back(s.stats->getText());
        s.killAll();
        return s.sm->finish && !s.sm->announcing();
    }));
    const std::string c = SpawnManager::kStatsColor;
    const std::string& line = s.stats->getText();
    const std::string head = c + "Kills:</color> 45  |  " + c + "Damage:</color> 7  |  " + c + "Time:</color> ";
    ASSERT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(line.size() - 2), " s");  // the unit of the language (none loaded: English)
    // The kill count went through 0, 2, ... 44, 45.
    const std::string killsBase = c + "Kills:</color> ";
    EXPECT_NE(std::find(seen.begin(), seen.end(), killsBase + "44"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), c + "K:</color> "), seen.end());  // the label is typed
    EXPECT_EQ(std::find(seen.begin(), seen.end(), killsBase + "43"), seen.end());
    EXPECT_EQ(s.expText->getText(), "Level: " + std::to_string(s.data().PlayerLevel()));
    EXPECT_FLOAT_EQ(s.exp->fillAmount,
                    static_cast<float>(s.data().PlayerExperience()) / static_cast<float>(s.data().NextPlayerExperience()));
    EXPECT_FLOAT_EQ(s.expLast->fillAmount, 0);  // experience not above its start value
    EXPECT_EQ(s.data().activeLevel(), 1);
}

TEST(Results, ADefeatAfterTheGamesEndReportsTheTotals) {
    LevelScene s;
    while (!s.data().FinishGame()) s.data().NextLevel();
    for (int i = 0; i < 3; ++i) s.data().AddNumberOfKills();
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 5)};
        l.MaxEnemy = 0;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        m.levelSettings.assign(15, l);
    }, false);
    ASSERT_TRUE(s.runUntil([&] { return s.sm->finish && !s.sm->announcing(); }));
    EXPECT_EQ(s.sm->levelActive, 14);  // the last level of the last chapter
    EXPECT_EQ(s.log.count("Defeat"), 1);
    EXPECT_EQ(s.finishImage->sprite->name, "defeat");
    const std::string c = SpawnManager::kStatsColor;
    EXPECT_EQ(s.stats->getText().substr(0, c.size() + 16), c + "Kills:</color> 3");
}

TEST(Results, AFinishGameVictoryWaitsForAKeyAfterFourSeconds) {
    LevelScene s;
    while (s.data().activeChapter() < 2) s.data().NextLevel();
    while (s.data().activeLevel() < 14) s.data().NextLevel();
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 1)};
        l.MaxEnemy = 1;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        m.levelSettings.assign(15, l);
    });
    ASSERT_TRUE(s.runUntil([&] {
        s.killAll();
        return s.sm->finish && !s.sm->announcing();
    }));
    EXPECT_TRUE(s.data().FinishGame());
    EXPECT_EQ(s.log.count("Victory"), 0);  // the finish-game panel instead of the ordinary one
    s.h.seconds(3);
    // Keys during the count-up and the 4 s after it are ignored.
    pressReturn(s);
    s.h.seconds(0.5);
    EXPECT_FALSE(game::GameManager::LoadingLevel());
    s.h.seconds(1);
    pressReturn(s);  // the first key after that plays the closing scene
    s.h.frames(1);
    EXPECT_TRUE(game::GameManager::LoadingLevel());
    EXPECT_EQ(game::GameManager::ToNameScane(), "Ending");
}

}  // namespace

namespace {

TEST(SeriesKillsCounter, TimersClimbToTheirPeriodsAndStopThere) {
    engine::testing::Harness h(0.02f);
    auto* k = h.object("Counter")->addComponent<game::SeriesKills>();
    k->Cooldown = 1;
    h.seconds(0.3);
    EXPECT_NEAR(k->killFadeTimer, 0.3, 0.021);
    EXPECT_NEAR(k->badgeTimer, 0.3, 0.021);
    h.seconds(2);
    EXPECT_GE(k->killFadeTimer, 0.5f);
    EXPECT_LT(k->killFadeTimer, 0.5f + 0.021f);  // stops at the first value at or past its period
    EXPECT_GE(k->badgeTimer, 1.0f);
    EXPECT_LT(k->badgeTimer, 1.0f + 0.021f);
    EXPECT_EQ(k->numberKills, 0);  // no effect in play
}

}  // namespace
