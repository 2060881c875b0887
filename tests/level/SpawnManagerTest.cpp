// The spawn manager in a running world: announcements and their priority, the
// boss before the first regular enemy, the wave end waiting for survivors,
// victory and defeat, the open world's cap, the sweep, Gain() and the scene buttons.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "core/Difficulty.h"
#include "engine/ui/Utf8.h"

namespace {

using namespace level_test;

// The label texts of one announcement: each prefix typed, then erased down to the first character, then cleared.
std::vector<std::string> typedAndErased(const std::string& text) {
    // Works on code points, so a prefix cannot cut a multi-byte character in half. "Hi" gives "",
    // "H", "Hi", "H", "". The text needs at least one character, because the erase loop starts at
    // the unsigned c.size() - 1.
    const std::u32string c = engine::ui::decodeUtf8(text);
    std::vector<std::string> out{""};
    for (std::size_t i = 1; i <= c.size(); ++i) out.push_back(engine::ui::encodeUtf8(c.substr(0, i)));
    for (std::size_t i = c.size() - 1; i >= 1; --i) out.push_back(engine::ui::encodeUtf8(c.substr(0, i)));
    out.emplace_back("");
    return out;
}

// Each case runs in a fresh scene, samples the message line until the announcement ends, and
// compares the whole sequence of texts. The cases overlap on purpose: the boss text wins over the
// last wave's, and the open world's text wins over both.
TEST(SpawnManagerAnnouncement, TextPriorityTypingAndTheBossSlot) {
    const std::string kWave1 = "Wave <color=#E88A4FFF>1</color>";
    struct Case {
        const char* what;
        int waves;
        bool boss;
        bool openWorld;
        std::string text;
        std::string bossLine;
        std::string waveLabel;
    } cases[] = {
        {"one wave without a boss", 1, false, false, "The Last Wave!", "Boss = ", kWave1},
        {"a boss wave that is also the last", 1, true, false, "The boss is coming!", "Boss = Boss", kWave1},
        {"the first of two waves", 2, false, false, "1 wave is approaching!", "Boss = ", kWave1},
        {"the open world", 1, true, true, "There are no winners! Only the survivors...", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene s;
        s.build([&](SpawnManager& m) {
            m.OpenWorld = c.openWorld;
            m.levelOpenWorldSetting._waveSettings = wave(s.enemy, 0, &s.boss, 100);
            // Far longer than the announcement, so the check for zero bosses in the open world
            // cannot fail because of a boss timer that ran out.
            m.levelOpenWorldSetting.cooldownBoss = 1000;
            m.levelOpenWorldSetting.Bonuses = {s.bonus.ref};
            m.levelOpenWorldSetting.Garbage = {s.garbage.ref};
            SpawnManager::LevelSettings l;
            for (int i = 0; i < c.waves; ++i) l.waveSettings.push_back(wave(s.enemy, 3, c.boss ? &s.boss : nullptr));
            l.MaxEnemy = 5;
            l.Bonuses = {s.bonus.ref};
            l.Garbage = {s.garbage.ref};
            // Keeps bonuses and garbage out of the picture for the length of the announcement.
            l.cooldownBonuses = l.cooldownGarbage = 1000;
            m.levelSettings = {l};
        });
        // Seeded with the text before the first frame, which gives seen.back() something to read
        // and supplies the leading "" that typedAndErased() expects.
        std::vector<std::string> seen{s.message->getText()};
        ASSERT_TRUE(s.runUntil([&] {
            // Only changes are recorded, so the full text held for many frames is one entry. Every
            // typing step must still be visible for at least one frame, or the comparison below
            // misses it.
            if (s.message->getText() != seen.back()) seen.push_back(s.message->getText());
            return !s.sm->announcing();
        }));
        EXPECT_EQ(seen, typedAndErased(c.text));
        EXPECT_EQ(s.waveNumber->getText(), c.waveLabel);
        if (c.openWorld) {
            EXPECT_EQ(s.log.count("Boss = Boss") + s.log.count("Boss = "), 0);
            EXPECT_EQ(s.boss.count(), 0u);
        } else {
            EXPECT_EQ(s.log.count(c.bossLine), 1);
            EXPECT_EQ(s.boss.count(), c.boss ? 1u : 0u);
            // The boss is placed before the first regular enemy, on the spawn line.
            if (c.boss) {
                // Read in the very frame in which the announcement ended: the boss already exists
                // while the wave's regular enemies are still to come.
                EXPECT_EQ(s.enemy.count(), 0u);
                EXPECT_FLOAT_EQ((*s.boss.made)[0]->transform().position().y, 100);
            }
        }
        // The pairs are level index and wave number. The start event carries wave 0, the first
        // wave carries 1, and the open world raises the start event only.
        EXPECT_EQ(s.startLevel, (std::vector<std::pair<int, int>>{{0, 0}}));
        if (!c.openWorld) EXPECT_EQ(s.nextLevel, (std::vector<std::pair<int, int>>{{0, 1}}));
        else EXPECT_TRUE(s.nextLevel.empty());
    }
}

TEST(SpawnManagerAnnouncement, HoldsTheFullTextForTwoSecondsAndEmptyTextsAreNotTyped) {
    // The three lengths take different paths: "Wave!" is typed and erased, "W" has no shorter
    // prefix to erase to, and the empty text has nothing to type.
    for (std::string key : {std::string("Wave!"), std::string("W"), std::string()}) {
        SCOPED_TRACE("text \"" + key + "\"");
        LevelScene s;
        s.build([&](SpawnManager& m) {
            m.keyTextEndWave = key;
            SpawnManager::LevelSettings l;
            l.waveSettings = {wave(s.enemy, 2)};
            l.MaxEnemy = 1;
            l.Bonuses = {s.bonus.ref};
            l.Garbage = {s.garbage.ref};
            m.levelSettings = {l};
        });
        // -1 stands for "not seen yet"; both times are set once and then kept.
        double fullAt = -1, changedAt = -1;
        ASSERT_TRUE(s.runUntil([&] {
            const double t = engine::Time::time();
            // An empty key equals the label from the first frame on, so it counts as shown only
            // after 0.05 s. For the other keys the match itself marks the end of typing.
            if (fullAt < 0 && s.message->getText() == key && (!key.empty() || t > 0.05)) fullAt = t;
            if (fullAt >= 0 && changedAt < 0 && s.message->getText() != key) changedAt = t;
            return !s.sm->announcing();
        }));
        if (key.empty()) {
            EXPECT_EQ(changedAt, -1);  // the line was never anything but empty
            // One typing step of 0.04 s plus the 2 s pause: an empty text still holds the
            // announcement for its full pause.
            EXPECT_NEAR(engine::Time::time(), 0.04 + 2.0, 0.05);
        } else if (key.size() == 1) {
            EXPECT_NEAR(changedAt - fullAt, 2.0, 0.05);  // shown through the pause, cleared without an erase step
        } else {
            EXPECT_NEAR(changedAt - fullAt, 2.0, 0.05);
            // One step for the empty line and one per character: "Wave!" is complete after 0.04 *
            // 6 = 0.24 s.
            EXPECT_NEAR(fullAt, 0.04 * (1 + static_cast<double>(key.size())), 0.05);
        }
        EXPECT_EQ(s.message->getText(), "");
    }
}

TEST(SpawnManagerFlow, DefeatIsNoticedOnlyAfterTheAnnouncement) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 5)};
        l.MaxEnemy = 5;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        m.levelSettings = {l};
    });
    // Still in the middle of typing: the 14 characters of "The Last Wave!" need 0.04 * 15 = 0.6 s,
    // and the 2 s pause comes after that.
    s.h.seconds(0.5);
    ASSERT_TRUE(s.sm->announcing());
    s.h.world().destroy(s.player);
    s.h.frames(2);
    // Shows that the condition for a defeat already holds here, so the finish flag below stays
    // false because of the announcement and not because a player is left.
    EXPECT_TRUE(game::Player::GetPlayers().empty());
    EXPECT_FALSE(s.sm->finish);
    ASSERT_TRUE(s.runUntil([&] { return !s.sm->announcing(); }, 10));
    s.h.frames(1);
    EXPECT_TRUE(s.sm->finish);
    ASSERT_TRUE(s.runUntil([&] { return s.log.count("Defeat") == 1; }, 10));
    EXPECT_EQ(s.finishImage->sprite->name, "defeat");
    EXPECT_EQ(s.finishText->getText(), "DefeatText");
    EXPECT_EQ(s.data().activeLevel(), 0);  // a defeat does not move the record on
    EXPECT_TRUE(s.finishLevel.empty());
    EXPECT_EQ(s.enemy.count(), 0u);  // nothing spawned once the level ended
}

TEST(SpawnManagerFlow, AWaveEndsOnlyWhenEveryEnemyIsGoneThenVictory) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        // The boss counts against its wave's budget: the second wave's 3 are one boss and two
        // regular enemies.
        l.waveSettings = {wave(s.enemy, 2), wave(s.enemy, 3, &s.boss)};
        l.MaxEnemy = 5;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        l.cooldownBonuses = l.cooldownGarbage = 1000;
        m.levelSettings = {l};
    });
    // The first wave has no boss: its whole budget of 2 is regular enemies.
    ASSERT_TRUE(s.runUntil([&] { return s.enemy.count() == 2; }));
    s.h.seconds(3);  // budget used up, two enemies alive: the wave waits
    EXPECT_FALSE(s.sm->announcing());
    EXPECT_EQ(s.sm->currentLevel->numberWave, 1);
    EXPECT_EQ(s.enemy.count(), 2u);
    s.killAll();
    s.h.frames(3);
    EXPECT_TRUE(s.sm->announcing());  // the second announcement has begun
    EXPECT_EQ(s.sm->numberKills, 2);
    // count() includes enemies that have since been killed, so the target is 2 from the first wave
    // plus 2 from this one.
    ASSERT_TRUE(s.runUntil([&] { return s.enemy.count() == 4; }));  // boss wave: 2 regular enemies after the boss
    EXPECT_EQ(s.boss.count(), 1u);
    // Gives a surplus enemy time to appear: the total must stay at 4 once the budget is spent.
    s.h.seconds(1);
    EXPECT_EQ(s.enemy.count(), 4u);
    EXPECT_FALSE(s.sm->finish);
    s.killAll();
    ASSERT_TRUE(s.runUntil([&] { return s.sm->finish; }, 1));
    ASSERT_TRUE(s.runUntil([&] { return s.log.count("Victory") == 1; }, 5));
    // A victory moves the record from level 0 to 1, yet the finish event below still carries level
    // 0, the one just played, with -1 in place of a wave number.
    EXPECT_EQ(s.data().activeLevel(), 1);
    EXPECT_EQ(s.finishLevel, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(s.nextLevel, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(s.finishImage->sprite->name, "victory");
}

TEST(SpawnManagerFlow, TheOpenWorldStopsAtTwentyLivingEnemiesWithItsTimers) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        m.OpenWorld = true;
        m.levelOpenWorldSetting._waveSettings = wave(s.enemy, 0, &s.boss, 0);
        m.levelOpenWorldSetting.cooldownBoss = 0.1f;
        m.levelOpenWorldSetting.Bonuses = {s.bonus.ref};
        m.levelOpenWorldSetting.Garbage = {s.garbage.ref};
        // Neither drop timer can reach 100 s in this test and start over, so an unchanged
        // bonusTimer below means that it stood still.
        m.levelOpenWorldSetting.cooldownBonuses = 100;
        m.levelOpenWorldSetting.cooldownGarbage = 100;
    });
    ASSERT_TRUE(s.runUntil([&] { return s.sm->Enemy.size() >= 20; }));
    const std::size_t atCap = s.sm->Enemy.size();
    EXPECT_LE(atCap, 21u);  // an enemy and a boss in one frame may pass the cap by one
    // A reference, so the later checks read the live timers, while the floats below keep the
    // values from the moment the cap was reached.
    const auto& o = s.sm->levelOpenWorldSetting;
    const float bonusTimer = o.bonusTimer, bossTimer = o.bossTimer;
    const float gain = s.sm->Gain();
    EXPECT_GE(gain, 2.0f);  // at least one boss made later enemies tougher
    // Twenty boss periods of 0.1 s: a timer that kept running at the cap would show up in the
    // size, the timers or the gain.
    s.h.seconds(2);
    EXPECT_EQ(s.sm->Enemy.size(), atCap);
    EXPECT_FLOAT_EQ(o.bonusTimer, bonusTimer);
    EXPECT_FLOAT_EQ(o.bossTimer, bossTimer);
    EXPECT_FLOAT_EQ(s.sm->Gain(), gain);
    EXPECT_TRUE(s.waveNumber->getText().empty());
    // One death lets spawning go on.
    for (std::size_t i = 0; i + 19 < s.sm->Enemy.size(); ++i) s.h.world().destroy(s.sm->Enemy[i].get());
    // The loop leaves 19 alive, one below the cap: it destroys one enemy of 20, or two of 21.
    s.h.frames(3);
    // The counts include the dead, so they can pass atCap only if something new was spawned.
    EXPECT_GT(s.enemy.count() + s.boss.count(), atCap);
}

TEST(SpawnManagerFlow, TheSweepRemovesAdjacentDeathsInOneFrame) {
    LevelScene s;
    engine::Object* e[4];
    for (int i = 0; i < 4; ++i) e[i] = s.h.object("Authored" + std::to_string(i));
    s.build([&](SpawnManager& m) {
        // The four objects are in the list before the first frame, and the announcement outlasts
        // this test's few frames, so no spawned enemy joins them.
        for (auto* o : e) m.Enemy.emplace_back(o);
        SpawnManager::LevelSettings l;
        l.waveSettings = {wave(s.enemy, 2)};
        l.MaxEnemy = 10;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        m.levelSettings = {l};
    });
    s.h.frames(2);
    // Neighbours in the list: a sweep that steps on after erasing index 1 would skip the object
    // that moved into its place.
    s.h.world().destroy(e[1]);
    s.h.world().destroy(e[2]);
    s.h.frames(2);
    // ASSERT, because the next two lines index the list.
    ASSERT_EQ(s.sm->Enemy.size(), 2u);
    EXPECT_EQ(s.sm->Enemy[0].get(), e[0]);
    EXPECT_EQ(s.sm->Enemy[1].get(), e[3]);
    EXPECT_EQ(s.sm->numberKills, 2);
}

TEST(SpawnManagerInterface, GainRandomEnemyAndSceneButtons) {
    LevelScene s;
    // The record is moved before the scene is built; the manager takes its level index from it in
    // the first frame.
    s.data().NextLevel();
    s.data().NextLevel();  // level index 2
    s.build([&](SpawnManager& m) {
        for (int level = 0; level < 3; ++level) {
            SpawnManager::LevelSettings l;
            for (int i = 0; i < 4; ++i) l.waveSettings.push_back(wave(s.enemy, 3));
            l.MaxEnemy = 2;
            l.Bonuses = {s.bonus.ref};
            l.Garbage = {s.garbage.ref};
            m.levelSettings.push_back(l);
        }
        // Starting a wave raises the number first, so a preset 2 becomes 3.
        m.levelSettings[2].numberWave = 2;  // the first start plays wave 3
    });
    EXPECT_EQ(SpawnManager::spawnManager(), s.sm);
    EXPECT_EQ(s.sm->GetRandomEnemy(), nullptr);
    s.h.frames(1);
    EXPECT_EQ(s.sm->levelActive, 2);
    ASSERT_TRUE(s.runUntil([&] { return s.sm->currentLevel->numberWave == 3; }, 1));
    EXPECT_FLOAT_EQ(s.sm->Gain(), 5.0f);  // wave 3 of level index 2
    // MaxEnemy of 2 stops the spawning with one enemy of the wave's budget of 3 still to come.
    ASSERT_TRUE(s.runUntil([&] { return s.sm->Enemy.size() == 2; }));
    EXPECT_FLOAT_EQ(s.sm->Enemy[0]->transform().position().y, 100);
    EXPECT_NEAR(s.sm->Enemy[0]->transform().position().x, 10, 50);
    engine::Object* r = s.sm->GetRandomEnemy();
    EXPECT_TRUE(r == s.sm->Enemy[0].get() || r == s.sm->Enemy[1].get());

    s.sm->Next();
    s.sm->Reload();
    EXPECT_FALSE(game::GameManager::LoadingLevel());  // both do nothing during play
    // Set by hand to open up the buttons without playing the level to its end.
    s.sm->finish = true;
    s.sm->Next();
    EXPECT_TRUE(game::GameManager::LoadingLevel());
    EXPECT_EQ(game::GameManager::ToNameScane(), "MainMenu");

    // A second spawn manager removes itself.
    engine::Object* second = s.h.world().createObjectForBuilding("Second");
    second->addComponent<SpawnManager>();
    s.h.world().finishBuilding(second);
    // The duplicate needs a frame to run and take itself out of the world; the first manager must
    // stay the registered one.
    s.h.frames(1);
    EXPECT_EQ(SpawnManager::spawnManager(), s.sm);
    EXPECT_EQ(s.h.world().find("Second"), nullptr);
}

}  // namespace

namespace {

TEST(SpawnManagerFlow, APauseHoldsTheAnnouncementAndTheSpawnTimers) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        // A budget of 0 makes the wave endless, so the level cannot be won while the test compares
        // counts.
        l.waveSettings = {wave(s.enemy, 0, nullptr, 0.5f)};
        l.MaxEnemy = 10;
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        l.cooldownBonuses = 0;  // due in every frame that time passes
        l.cooldownGarbage = 1000;
        m.levelSettings = {l};
    });
    // Stops partway through the typing, with about 6 of the 14 characters shown.
    s.h.seconds(0.3);
    const std::string typed = s.message->getText();
    ASSERT_FALSE(typed.empty());
    engine::Time::setTimeScale(0);
    // Longer than the whole announcement would take (about 3.2 s), so the text would have changed
    // if the pause did not hold it.
    s.h.seconds(5);
    EXPECT_EQ(s.message->getText(), typed);
    engine::Time::setTimeScale(1);
    ASSERT_TRUE(s.runUntil([&] { return !s.sm->announcing(); }, 10));
    s.h.frames(10);
    const std::size_t bonuses = s.bonus.count(), enemies = s.enemy.count();
    // One less than the ten frames, which leaves room for a frame without a drop.
    EXPECT_GE(bonuses, 9u);
    engine::Time::setTimeScale(0);
    s.h.seconds(5);
    EXPECT_EQ(s.bonus.count(), bonuses);  // a period of 0 never fires while paused
    EXPECT_EQ(s.enemy.count(), enemies);
    EXPECT_FALSE(s.sm->finish);
}

}  // namespace

// The record's difficulty sets how often pickups drop in a level and in the open world;
// the garbage keeps its pace. The log names the difficulty once.
TEST(SpawnManagerFlow, TheDifficultySetsThePaceOfTheDrops) {
    // The difficulty table is shared by the whole process. The destructor puts a default table
    // back on every way out, so later tests do not run with these factors.
    struct TableGuard {
        ~TableGuard() { game::difficulty::setTable(game::difficulty::Table{}); }
    } guard;
    game::difficulty::Table t{};
    // The order of the factors is enemy health, enemy damage, enemy fire rate, drops, as the log
    // line at the end spells them out.
    t[static_cast<std::size_t>(game::Difficulty::Hard)] = {1.5f, 2, 1.25f, 0.5f};
    game::difficulty::setTable(t);
    for (const bool openWorld : {false, true}) {
        SCOPED_TRACE(openWorld ? "open world" : "level");
        LevelScene s;
        s.data().difficulty = game::Difficulty::Hard;
        s.build([&](SpawnManager& m) {
            m.OpenWorld = openWorld;
            SpawnManager::LevelSettings l;
            l.waveSettings = {wave(s.enemy, 2)};
            // The level and the open world get the same settings, so one set of expected figures
            // serves both passes of the loop.
            l.Bonuses = m.levelOpenWorldSetting.Bonuses = {s.bonus.ref};
            l.Garbage = m.levelOpenWorldSetting.Garbage = {s.garbage.ref};
            l.cooldownBonuses = m.levelOpenWorldSetting.cooldownBonuses = 12;
            l.cooldownGarbage = m.levelOpenWorldSetting.cooldownGarbage = 7;
            m.levelOpenWorldSetting._waveSettings = wave(s.enemy, 0);
            m.levelSettings = {l};
        });
        s.h.frames(2);
        const float bonuses = openWorld ? s.sm->levelOpenWorldSetting.cooldownBonuses : s.sm->currentLevel->cooldownBonuses;
        const float garbage = openWorld ? s.sm->levelOpenWorldSetting.cooldownGarbage : s.sm->currentLevel->cooldownGarbage;
        // The drop factor divides the period: 12 / 0.5 = 24, so bonuses come half as often. The
        // garbage period of 7 is left as it was set.
        EXPECT_FLOAT_EQ(bonuses, 24);
        EXPECT_FLOAT_EQ(garbage, 7);
        EXPECT_EQ(s.log.count("Difficulty Hard: enemy health x1.5, enemy damage x2, enemy fire rate x1.25, drops x0.5"), 1);
    }
}
