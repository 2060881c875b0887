// The sound of a level as the shared camera carries it: the level music gives
// way to the boss music while any boss lives, and wave announcements and
// kill-streak badges are heard. The silent twin reports what was played.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "presentation/LevelAudio.h"
#include "presentation/AudioSpeakers.h"

namespace {

using namespace level_test;
using engine::AudioSource;

// Recorded plays carry this name, so it is how the tests tell one sound from another. The 60000
// silent samples at 1000 a second last 60 s.
std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
    return engine::AudioClip::fromSamples(name, 1000, 1, std::vector<std::int16_t>(60000, 0));  // a minute
}

// The camera's sound objects as the level template writes them.
struct LevelSound {
    std::vector<std::string> plays;
    std::vector<bool> fights;
    engine::Object *music = nullptr, *bossMusic = nullptr;

    // Needs LevelScene::build() to have run, because it subscribes to s.sm. Both callbacks capture
    // this object, so it must stay in place while the level runs.
    explicit LevelSound(LevelScene& s) {
        engine::Audio::start(true);
        engine::Audio::silentPlays() = [this](const engine::Audio::PlayCall& c) { plays.push_back(c.clip); };
        engine::Object* camera = s.h.world().createObjectForBuilding("Main Camera");
        auto speakers = [&](const char* name, const char* clipName) {
            engine::Object* o = s.h.world().createObjectForBuilding(name, camera);
            auto* src = o->addComponent<AudioSource>();
            src->playOnCreation = false;
            auto* sp = o->addComponent<game::AudioSpeakers>();
            sp->RandomClip = false;
            sp->audioSource = engine::Ref<AudioSource>(src);
            sp->audioClips = {clip(clipName)};
            return o;
        };
        // The clip takes the source's own name, so these sounds turn up in plays as "wave" and
        // "streak".
        auto oneShot = [&](const char* name) {
            auto* src = s.h.world().createObjectForBuilding(name, camera)->addComponent<AudioSource>();
            src->playOnCreation = false;
            src->clip = clip(name);
            return engine::Ref<AudioSource>(src);
        };
        music = speakers("Music", "level");
        bossMusic = speakers("BossMusic", "boss");
        // Leaves just the level music active at the start, the state levelPlaying() looks for.
        bossMusic->setActive(false);
        auto* audio = camera->addComponent<game::LevelAudio>();
        audio->music = engine::Ref<engine::Object>(music);
        audio->bossMusic = engine::Ref<engine::Object>(bossMusic);
        audio->waveSound = oneShot("wave");
        audio->streakSound = oneShot("streak");
        s.h.world().finishBuilding(camera);
        s.sm->BossFight.add(this, [this](bool on) { fights.push_back(on); });
    }
    // The hook is global and captures this object, so it is cleared before the object goes.
    ~LevelSound() { engine::Audio::silentPlays() = nullptr; }

    // Looks at both objects: with both active, or neither, this and levelPlaying() are both false.
    bool bossPlaying() const { return bossMusic->activeInHierarchy() && !music->activeInHierarchy(); }
    bool levelPlaying() const { return music->activeInHierarchy() && !bossMusic->activeInHierarchy(); }
};

TEST(LevelAudio, TheBossWaveHasTheBossMusicUntilTheBossIsGoneAndAnnouncementsAreHeard) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        SpawnManager::LevelSettings l;
        // The budget of 2 covers the boss and one regular enemy. MaxEnemy 0 holds the regular one
        // back, so the first wave is not used up when the boss dies.
        l.waveSettings = {wave(s.enemy, 2, &s.boss), wave(s.enemy, 1)};
        l.MaxEnemy = 0;  // only the boss comes in the first wave
        l.Bonuses = {s.bonus.ref};
        l.Garbage = {s.garbage.ref};
        l.cooldownBonuses = l.cooldownGarbage = 1000;
        m.levelSettings = {l};
    });
    LevelSound sound(s);
    s.h.frames(2);
    EXPECT_TRUE(sound.levelPlaying());
    // A kill-streak badge is heard once when it shows.
    ASSERT_TRUE(s.runUntil([&] {
        // Set again before every frame, so the count is still 4 when the manager next looks at it,
        // until a badge level shows.
        s.sm->numberKills = 4;
        return s.sm->levelSeriesKills() != 0;
    }, 3));
    s.sm->numberKills = 0;
    EXPECT_EQ(sound.plays.back(), "streak");
    // Takes the badge sound out, so the exact lists compared below hold just music and wave
    // announcements.
    std::erase(sound.plays, "streak");
    ASSERT_TRUE(s.runUntil([&] { return s.boss.count() == 1; }, 20));
    s.h.frames(1);
    EXPECT_TRUE(sound.bossPlaying());
    EXPECT_EQ(sound.plays, (std::vector<std::string>{"level", "wave", "boss"}));

    s.killAll();
    s.h.frames(2);
    EXPECT_TRUE(sound.levelPlaying());
    EXPECT_EQ(sound.fights, (std::vector<bool>{true, false}));
    // The next wave is announced with its sound over the level music, started afresh.
    s.sm->levelSettings[0].MaxEnemy = 1;
    // Clearing the enemies each frame makes room under MaxEnemy 1, so the first wave can spend its
    // last unit and the second can start. Waiting for announcing() to end as well ensures the
    // announcement has run before plays is compared.
    ASSERT_TRUE(s.runUntil([&] {
        s.killAll();
        return s.sm->levelSettings[0].numberWave == 2 && !s.sm->announcing();
    }, 20));
    EXPECT_EQ(sound.plays, (std::vector<std::string>{"level", "wave", "boss", "level", "wave"}));

}

TEST(LevelAudio, TwoBossesAliveKeepTheBossMusicUntilTheLastOneDies) {
    LevelScene s;
    s.build([&](SpawnManager& m) {
        m.OpenWorld = true;
        // Budget 0 never runs out, and the 1000 s cooldown keeps regular enemies away for the 30 s
        // wait, so the boss timer alone brings enemies.
        m.levelOpenWorldSetting._waveSettings = wave(s.enemy, 0, &s.boss, 1000);
        m.levelOpenWorldSetting.cooldownBoss = 0.5f;
        m.levelOpenWorldSetting.Bonuses = {s.bonus.ref};
        m.levelOpenWorldSetting.Garbage = {s.garbage.ref};
        m.levelOpenWorldSetting.cooldownBonuses = m.levelOpenWorldSetting.cooldownGarbage = 1000;
    });
    LevelSound sound(s);
    ASSERT_TRUE(s.runUntil([&] { return s.boss.count() == 2; }, 30));
    s.sm->levelOpenWorldSetting.cooldownBoss = 1e9f;  // no third one
    s.h.frames(1);
    EXPECT_TRUE(sound.bossPlaying());
    // The list keeps its entries after their objects are destroyed, so index 1 is still the second
    // boss afterwards.
    s.h.world().destroy((*s.boss.made)[0]);
    s.h.frames(3);
    EXPECT_TRUE(sound.bossPlaying()) << "one boss still lives";
    s.h.world().destroy((*s.boss.made)[1]);
    s.h.frames(3);
    EXPECT_TRUE(sound.levelPlaying());
    // One true and one false: neither the second boss's arrival nor the first one's death raised
    // an event of its own.
    EXPECT_EQ(sound.fights, (std::vector<bool>{true, false}));
}

}  // namespace
