// The committed music, decoded by the mixer as the game plays it (SDL's dummy
// audio driver: a real device that plays nothing): each track is a minute or
// more, and its last sample meets its first as smoothly as neighbours inside it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace {

TEST(Music, EachTrackIsALongSeamlessLoopTheMixerDecodes) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio::start(false);
    ASSERT_TRUE(engine::Audio::hasDevice());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);

    for (const char* name : {"music_menu", "music_loop", "music_boss"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(GAME_SOURCE_DIR) + "/assets/sounds/" + name + ".ogg";
        std::string error;
        auto clip = engine::AudioClip::load(path, name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GE(clip->length(), 60.0f);
        Mix_Chunk* chunk = clip->chunk();
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* s = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t frames = chunk->alen / (2 * static_cast<std::size_t>(channels));
        EXPECT_NEAR(static_cast<double>(frames) / rate, clip->length(), 0.05);

        // Steps between neighbouring frames of the first channel; the seam is the step
        // from the last frame back to the first, which the mixer's loop plays.
        std::vector<int> steps;
        steps.reserve(frames);
        for (std::size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(s[i * static_cast<std::size_t>(channels)] - s[(i - 1) * static_cast<std::size_t>(channels)]));
        const int seam = std::abs(s[0] - s[(frames - 1) * static_cast<std::size_t>(channels)]);
        std::sort(steps.begin(), steps.end());
        const int p999 = steps[steps.size() * 999 / 1000];
        EXPECT_LE(seam, p999) << "the loop clicks where it starts again";
        EXPECT_GT(steps[steps.size() / 2], 0) << "silence is no music";
    }
    engine::Audio::shutdown();
}

}  // namespace
