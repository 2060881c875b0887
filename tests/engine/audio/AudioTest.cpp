/*
 * Checks sound from file to playback: WAV and OGG clips are loaded, found by name and played by
 * sources, mostly without an audio device. The fixture fills a temporary asset folder with a 0.5 s
 * WAV and a 0.75 s OGG, and the tests then count frames until a source stops and compare them with
 * the clip's length. One test opens SDL's dummy device instead, to run the real mixer. Settings,
 * asset cache, audio state and listener volume are shared by the whole process, so each test sets
 * them up and puts them back.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/data/SceneData.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 22050 (0x5622) is written as 22 56.
void put16(std::ofstream& f, std::uint16_t v) { f.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

// A PCM WAV file of silence.
void writeWav(const fs::path& path, int frequency, int channels, int bits, std::uint32_t frames) {
    std::ofstream f(path, std::ios::binary);
    // Bytes of one sample across all channels: 2 channels of 16 bits make 4. The byte rate and the
    // data size below are both multiples of it.
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t bytes = frames * block;
    f.write("RIFF", 4);
    // The RIFF size counts what comes after it: 4 bytes of "WAVE", 8 + 16 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    // 16 is the size of the format fields that follow, and the 1 after it marks plain PCM.
    put32(f, 16);
    put16(f, 1);
    put16(f, static_cast<std::uint16_t>(channels));
    put32(f, static_cast<std::uint32_t>(frequency));
    put32(f, static_cast<std::uint32_t>(frequency) * block);
    put16(f, static_cast<std::uint16_t>(block));
    put16(f, static_cast<std::uint16_t>(bits));
    f.write("data", 4);
    put32(f, bytes);
    // 8-bit WAV samples are unsigned with their middle at 0x80, while 16-bit ones are signed, so
    // silence differs between the two.
    const std::vector<char> silence(bytes, bits == 8 ? static_cast<char>(0x80) : 0);
    f.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

const std::string kOgg = std::string(GAME_SOURCE_DIR) + "/tests/engine/audio/data/tone_750ms.ogg";

// Gives each test its own sound folder and a headless audio start. A test's Harness is a local of
// the test body, so its world and sources are gone before TearDown shuts audio down.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sounds");
        writeWav(dir_ / "sounds" / "half.wav", 22050, 1, 16, 11025);
        // Without overwrite_existing the copy would fail on a folder left behind by a run that
        // ended before its TearDown.
        fs::copy_file(kOgg, dir_ / "sounds" / "tone.ogg", fs::copy_options::overwrite_existing);
        Application::setSetting("assets", dir_.string());
        // Clips are cached by name, so "half" or "tone" kept from an earlier test would otherwise
        // be returned instead of this folder's file.
        Assets::clearCache();
        Audio::start(true);
    }
    void TearDown() override {
        Audio::shutdown();
        Assets::clearCache();
        fs::remove_all(dir_);
    }
    std::shared_ptr<AudioClip> clip(const std::string& name) { return Assets::get<AudioClip>("sound", name); }
    // A source made the way the scene loader makes one: fields first, then its hooks.
    AudioSource* source(Harness& h, const std::string& clipName, bool playOnCreation, bool loop = false) {
        // The object is held in its building state because addComponent on an ordinary active
        // object runs the create and enable hooks at once, when the source would still have no
        // clip to play.
        Object* o = h.world().createObjectForBuilding("speaker");
        auto* s = o->addComponent<AudioSource>();
        s->clip = clip(clipName);
        s->playOnCreation = playOnCreation;
        s->loop = loop;
        h.world().finishBuilding(o);
        return s;
    }
    // Frames, of `h`'s frame time, until the source stops (at most `limit`).
    static int framesPlaying(Harness& h, AudioSource& s, int limit = 1000) {
        int n = 0;
        // Playing is checked before each frame, so a stopped source gives 0. A source that does
        // not stop gives the limit, which keeps a failing test from hanging.
        while (s.isPlaying() && n < limit) {
            h.frames(1);
            ++n;
        }
        return n;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(AudioTest, ClipLengthComesFromTheFile) {
    struct Case {
        int frequency, channels, bits;
        std::uint32_t frames;
        float length;
    };
    // Length is frames divided by frequency, whatever the channels and bits: 11025 / 22050 = 0.5
    // and 88200 / 44100 = 2. The last case shows that a file without samples is a valid clip of
    // length 0.
    const Case cases[] = {{22050, 1, 16, 11025, 0.5f}, {44100, 2, 16, 88200, 2.0f}, {8000, 1, 8, 2000, 0.25f},
                          {48000, 2, 16, 0, 0.0f}};
    for (const Case& c : cases) {
        const fs::path p = dir_ / "case.wav";
        writeWav(p, c.frequency, c.channels, c.bits, c.frames);
        std::string error;
        // Loading by path goes around the asset cache, so the same file can be rewritten for each
        // case.
        auto clip = AudioClip::load(p.string(), "case", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->length(), c.length, 1e-4f) << c.frequency << " Hz, " << c.channels << " channels";
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
    }
    std::string error;
    auto ogg = AudioClip::load(kOgg, "tone", error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_NEAR(ogg->length(), 0.75f, 1e-3f);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_EQ(ogg->channels(), 1);
}

TEST_F(AudioTest, UnreadableSoundFilesAreErrorsNamingTheFile) {
    const fs::path junk = dir_ / "junk.wav";
    std::ofstream(junk) << "not a sound at all";
    const fs::path cut = dir_ / "cut.ogg";
    {
        // Twenty bytes keep the "OggS" mark at the start but end inside the first page header,
        // which is at least 27 bytes long. The file is thus taken for an OGG and fails only when
        // it is opened as one.
        std::ifstream in(kOgg, std::ios::binary);
        std::vector<char> head(20);
        in.read(head.data(), 20);
        std::ofstream(cut, std::ios::binary).write(head.data(), 20);
    }
    const fs::path fakeWav = dir_ / "fake.wav";
    {
        // A RIFF header with no format chunk (written whole: "<<" would stop at the first zero byte).
        const char fake[] = "RIFF\x10\0\0\0WAVEjunk";
        // The size less one leaves out the zero that ends the string literal.
        std::ofstream(fakeWav, std::ios::binary).write(fake, sizeof fake - 1);
    }
    struct Case {
        fs::path path;
        const char* expected;
    };
    const Case cases[] = {{junk, "neither a WAV nor an OGG file"},
                          {cut, "not an Ogg file"},
                          {fakeWav, "not a readable WAV file"},
                          {dir_ / "missing.ogg", "cannot be read"},
                          {"/dev/zero", "not a regular file, not read"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::load(c.path.string(), "x", error));
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the path.
        EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(AudioTest, SoundsAreFoundByNameAsWavOrOgg) {
    auto wav = clip("half");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->name(), "half");
    EXPECT_NEAR(wav->length(), 0.5f, 1e-4f);
    auto ogg = clip("tone");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->length(), 0.75f, 1e-3f);
    std::string error;
    // A failed lookup names both file names that were tried, since the caller gave neither folder
    // nor extension.
    EXPECT_FALSE(Assets::get<AudioClip>("sound", "nothing", &error));
    EXPECT_NE(error.find("sounds/nothing.wav or .ogg"), std::string::npos) << error;
}

TEST_F(AudioTest, HeadlessSourcePlaysForItsClipsLength) {
    Harness h(0.01f);
    AudioSource* s = source(h, "half", false);
    h.frames(3);
    EXPECT_FALSE(s->isPlaying()) << "play-on-creation is off";
    s->play();
    EXPECT_TRUE(s->isPlaying());
    const int frames = framesPlaying(h, *s);
    // 0.5 / 0.01 is 50 frames. One frame either way allows for rounding in the summed frame times,
    // and the 0.75 s clip below gets the same margin around 75.
    EXPECT_GE(frames, 49);
    EXPECT_LE(frames, 51) << "0.5 s at 0.01 s a frame";

    AudioSource* ogg = source(h, "tone", true);
    EXPECT_TRUE(ogg->isPlaying()) << "play-on-creation starts it with the object";
    const int oggFrames = framesPlaying(h, *ogg);
    EXPECT_GE(oggFrames, 74);
    EXPECT_LE(oggFrames, 76);
}

TEST_F(AudioTest, SoundTimeRunsOnWhileTheGameIsPaused) {
    Harness h(0.02f);
    AudioSource* s = source(h, "half", true);
    // With a time scale of 0, game time stands still. If sound followed it, framesPlaying would
    // run to its limit of 1000 instead of ending near 0.5 / 0.02 = 25.
    h.world().time().timeScale = 0;
    const int frames = framesPlaying(h, *s);
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 26);
}

TEST_F(AudioTest, PlayingAgainRestartsAndLoopingNeverEnds) {
    Harness h(0.01f);
    AudioSource* s = source(h, "half", true);
    // After 30 frames 0.3 s have played and 0.2 s are left. A play() that merely carried on would
    // stop about 20 frames later, not 50.
    h.frames(30);
    ASSERT_TRUE(s->isPlaying());
    s->play();  // from the start: another 0.5 s
    const int frames = framesPlaying(h, *s);
    EXPECT_GE(frames, 49);
    EXPECT_LE(frames, 51);

    AudioSource* looping = source(h, "half", true, true);
    // Three seconds are six lengths of the clip, so only looping can keep it playing.
    h.seconds(3);
    EXPECT_TRUE(looping->isPlaying());
    looping->stop();
    EXPECT_FALSE(looping->isPlaying());
}

TEST_F(AudioTest, DisablingStopsTheSourceAndADisabledSourceCannotPlay) {
    Harness h;
    AudioSource* s = source(h, "tone", true);
    ASSERT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_FALSE(s->isPlaying()) << "a disabled source refuses";
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying()) << "play-on-creation plays again on enable";
    // Switching off the object has to reach the source just as disabling the component does.
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());

    AudioSource* silent = source(h, "tone", true);
    // The source is already playing when its clip is taken away, so play() without a clip must
    // also leave the earlier sound stopped.
    silent->clip = nullptr;
    silent->play();
    EXPECT_FALSE(silent->isPlaying()) << "no clip, nothing plays";
}

TEST_F(AudioTest, ListenerVolumeIsClamped) {
    AudioListener::setVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    AudioListener::setVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(-1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // The listener volume is global, so full volume is restored for the tests that come after.
    AudioListener::setVolume(1);
}

// SDL's dummy audio driver is a device that plays nothing: the mixer path runs for real.
TEST_F(AudioTest, MixerSourcesOwnTheirChannels) {
    // SDL reads the driver name when audio is opened, so it has to be set before the start below,
    // which replaces the headless one from SetUp.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::start(false);
    ASSERT_TRUE(Audio::hasDevice());
    AudioListener::setVolume(0.5f);
    // A volume of -1 asks SDL_mixer for the master volume without changing it. Half of
    // MIX_MAX_VOLUME (128) is 64.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);

    Harness h;
    AudioSource* a = source(h, "tone", false, true);
    AudioSource* b = source(h, "half", false, true);
    a->play();
    b->play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    b->stop();
    // The channel a used is free again: a new sound may take it, and it is not a's.
    AudioSource* c = source(h, "tone", true, true);
    EXPECT_TRUE(c->isPlaying());
    // If c took over the channel that a had, a check of the channel number alone would report a as
    // playing, so a source must give up its claim when it stops.
    EXPECT_FALSE(a->isPlaying());
    c->setVolume(0.5f);
    EXPECT_FLOAT_EQ(c->volume, 0.5f);
    AudioListener::setVolume(1);
}

// The source as templates author it: the clip by sound name, the flags by field.
TEST_F(AudioTest, TemplateAuthoredSourcePlaysOnSpawn) {
    // The template names its components by type, so these types must be registered before it is
    // loaded and spawned.
    registerDataComponents();
    registerAudioComponents();
    fs::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "Speaker.json") << R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "fields": {"clip": "tone", "loop": true, "volume": 0.5}},
        {"type": "AudioSource", "fields": {"clip": "half", "playOnCreation": false}}]})";
    Harness h;
    auto t = Assets::get<const ObjectTemplate>("template", "Speaker");
    ASSERT_TRUE(t);
    Object* o = h.world().spawn(*t, {0, 0});
    auto sources = o->getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[0]->clip);
    EXPECT_EQ(sources[0]->clip->name(), "tone");
    EXPECT_TRUE(sources[0]->loop);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.5f);
    // The first source leaves out playOnCreation and still plays, so the flag is on by default.
    // The second has to switch it off.
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    // Two seconds are more than twice the 0.75 s of "tone", so the source would have stopped
    // without its loop flag.
    h.seconds(2);
    EXPECT_TRUE(sources[0]->isPlaying()) << "looping";
}
