#pragma once
// The sound of a level that follows its spawn manager: the level music gives way
// to the boss music while a boss lives, and the wave announcements and kill-streak
// badges have their sounds. It lives in the shared level camera, so every level
// scene has it without a binding of its own. The boss music is decoded at the
// level's start, before it is needed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace game {

class SpawnManager;

class LevelAudio : public engine::Component {
public:
    // Authored values: the music objects (each with its speakers, the boss music
    // inactive at first) and the sources of the two announcement sounds.
    engine::Ref<engine::Object> music;
    engine::Ref<engine::Object> bossMusic;
    engine::Ref<engine::AudioSource> waveSound;
    engine::Ref<engine::AudioSource> streakSound;

    // True: the boss music plays and the level music rests; false: the other way.
    void BossFight(bool on);
    void PlayWaveSound();
    void PlayStreakSound();

    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<SpawnManager> spawnManager_;  // the one whose notifications are heard
};

}  // namespace game
