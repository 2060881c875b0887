// The video service on a clip this test makes with the ffmpeg command: eight
// pictures of known colours at 10 a second over a 1 kHz tone.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;
using engine::testing::Harness;
namespace fs = std::filesystem;

namespace {

// These values are repeated as plain text in the ffmpeg command below (32x16, 10 a second, 0.8 s
// of tone = 8 * 0.1), so the two have to be changed together.
constexpr int kW = 32, kH = 16, kFrames = 8;
constexpr double kInterval = 0.1;
// 0xRRGGBB of each picture.
constexpr std::uint32_t kColours[kFrames] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                             0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// Compares blue, green and red within 12 steps of 255, which leaves room for rounding between RGB
// and YUV. The top byte, alpha, is ignored. Decoder pixels can be passed as they are, while
// texture pixels keep alpha in the lowest byte and must be shifted right by 8 first.
bool near(std::uint32_t argb, std::uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(argb >> shift & 0xFF), b = static_cast<int>(rgb >> shift & 0xFF);
        if (std::abs(a - b) > 12) return false;
    }
    return true;
}

// A file that cannot be opened comes back as an empty vector, so a caller that needs content has
// to check the size.
std::vector<char> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read by another process straight after.
void writeFile(const fs::path& p, const char* data, std::size_t n) {
    std::ofstream(p, std::ios::binary).write(data, static_cast<std::streamsize>(n));
}

// The clip is made once for the whole suite and shared through static members; the log listener,
// the audio and the list of errors are set up anew for each test.
class VideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's files.
        dir_ = fs::path(::testing::TempDir()) / ("video_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::vector<std::uint8_t> rgb;
        for (std::uint32_t c : kColours)
            for (int i = 0; i < kW * kH; ++i) {
                // Three bytes a pixel, red first, as the rgb24 input format of the command
                // expects.
                rgb.push_back(static_cast<std::uint8_t>(c >> 16));
                rgb.push_back(static_cast<std::uint8_t>(c >> 8));
                rgb.push_back(static_cast<std::uint8_t>(c));
            }
        writeFile(dir_ / "frames.rgb", reinterpret_cast<const char*>(rgb.data()), rgb.size());
        // Lossless coding with yuv444p keeps a colour value for each pixel, so the known colours
        // survive apart from rounding. The sine source has one channel; -ac 2 puts it on both,
        // which the decoder test relies on.
        const std::string cmd = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 32x16 -r 10 -i '" +
                                (dir_ / "frames.rgb").string() +
                                "' -f lavfi -i 'sine=frequency=1000:sample_rate=48000:duration=0.8' "
                                "-c:v libvpx-vp9 -lossless 1 -pix_fmt yuv444p -c:a libopus -b:a 64k -ac 2 '" +
                                clip().string() + "'";
        // Both the exit code and the file are checked. The result is only stored here, and SetUp()
        // turns a failure into a message in each test.
        made_ = std::system(cmd.c_str()) == 0 && fs::exists(clip());
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    void SetUp() override {
        ASSERT_TRUE(made_) << "the ffmpeg command could not make the test clip";
        Application::setHeadless(true);
        Audio::start(true);
        // Collects error lines only, so a test can demand none or exactly one. The listener holds
        // this fixture, so TearDown() has to remove it before the fixture is destroyed.
        Log::messageReceived().add(this, [this](const std::string& t, LogLevel l) {
            if (l == LogLevel::Error) errors.push_back(t);
        });
    }
    void TearDown() override {
        Log::messageReceived().remove(this);
        Audio::shutdown();
    }
    static fs::path clip() { return dir_ / "colours.webm"; }

    // One world stepping 1/60 s a frame, with plain pointers to two components living in it; they
    // are valid only as long as the scene.
    struct Scene {
        Harness h{1.0f / 60};
        VideoPlayer* player = nullptr;
        AudioSource* speaker = nullptr;
    };
    // A player and its sound source, made the way scene data makes them.
    static void build(Scene& s, const fs::path& file, bool playOnCreation = false) {
        // The fields are filled in between createObjectForBuilding() and finishBuilding(), so
        // playOnCreation, the clip and the sound source are in place by the time the object is
        // complete.
        Object* o = s.h.world().createObjectForBuilding("screen");
        s.speaker = o->addComponent<AudioSource>();
        s.speaker->playOnCreation = false;
        s.player = o->addComponent<VideoPlayer>();
        // The clip is named after the file without its extension, and that name is what the error
        // lines are searched for in the bad file test.
        s.player->clip = std::make_shared<VideoClip>(file.stem().string(), file.string());
        s.player->playOnCreation = playOnCreation;
        s.player->targetAudioSource = s.speaker;
        s.h.world().finishBuilding(o);
    }
    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class F>
    static int framesUntil(Scene& s, F done, int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return n;
            s.h.frames(1);
        }
        return done() ? limit : -1;
    }

    std::vector<std::string> errors;
    static inline fs::path dir_;
    static inline bool made_ = false;
};

// Reads the clip with two decoders, one per track, without a player or a world in between.
TEST_F(VideoTest, DecoderGivesThePicturesInOrderAndTheTone) {
    VideoDecoder pictures;
    ASSERT_TRUE(pictures.open(clip().string(), VideoDecoder::Track::Picture)) << pictures.error();
    EXPECT_EQ(pictures.width(), kW);
    EXPECT_EQ(pictures.height(), kH);
    EXPECT_NEAR(pictures.frameInterval(), kInterval, 1e-6);
    VideoFrame f;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(pictures.nextFrame(f)) << "picture " << i << ": " << pictures.error();
        EXPECT_NEAR(f.time, i * kInterval, 1e-3) << "picture " << i;
        ASSERT_EQ(f.pixels.size(), static_cast<std::size_t>(kW * kH));
        // The pictures are of one colour, so the first and the last pixel together show that the
        // whole buffer was filled.
        EXPECT_TRUE(near(f.pixels[0], kColours[i]) && near(f.pixels.back(), kColours[i]))
            << "picture " << i << std::hex << ": 0x" << f.pixels[0] << " for 0x" << kColours[i];
    }
    EXPECT_FALSE(pictures.nextFrame(f)) << "eight pictures only";
    // The end of the file and a fault both make nextFrame() return false; failed() is what tells
    // them apart.
    EXPECT_FALSE(pictures.failed()) << pictures.error();

    VideoDecoder sounds;
    ASSERT_TRUE(sounds.open(clip().string(), VideoDecoder::Track::Sound)) << sounds.error();
    DecodedAudio a;
    ASSERT_TRUE(sounds.readAllSound(a)) << sounds.error();
    EXPECT_NEAR(a.seconds(), 0.8, 0.03);
    // The tone: rising zero crossings of the left channel in the middle half second.
    int crossings = 0;
    double peak = 0;
    // The window runs from 0.1 s to 0.6 s, clear of both ends of the 0.8 s tone, where the codec
    // may disturb the wave.
    const std::size_t from = DecodedAudio::kFrequency / 10, to = from + DecodedAudio::kFrequency / 2;
    for (std::size_t i = from; i + 1 < to; ++i) {
        // Samples are interleaved, left at i * 2 and right at i * 2 + 1. A crossing is counted
        // going up only, once a period, so 1000 Hz over 0.5 s gives 500.
        const int now = a.samples[i * 2], next = a.samples[(i + 1) * 2];
        if (now < 0 && next >= 0) ++crossings;
        peak = std::max(peak, std::abs(static_cast<double>(now)));
        EXPECT_NEAR(now, a.samples[i * 2 + 1], 64) << "both channels carry the tone";
    }
    EXPECT_NEAR(crossings, 500, 3) << "1 kHz over half a second";
    // Faint noise could cross zero as well; the peak shows that there is a real signal.
    EXPECT_GT(peak, 2000);
}

TEST_F(VideoTest, PlayerShowsEachPictureWhenItIsDueAndReportsTheEnd) {
    Scene s;
    build(s, clip());
    int endings = 0;
    // The address of the counter serves as the listener's key.
    s.player->ended.add(&endings, [&endings] { ++endings; });
    s.player->prepare();
    // Preparing may take some frames, so the test waits for it, but no longer than 10.
    ASSERT_NE(framesUntil(s, [&] { return s.player->isPrepared(); }, 10), -1) << s.player->error();
    ASSERT_TRUE(s.player->texture());
    EXPECT_EQ(s.player->texture()->size(), (SizeI{kW, kH}));
    EXPECT_EQ(s.player->frame(), 0) << "the first picture shows once prepared";
    EXPECT_TRUE(near(s.player->texture()->pixel(3, 3) >> 8, kColours[0]));
    EXPECT_LE(s.player->queuedFrames(), VideoPlayer::kQueuedFrames);

    ASSERT_TRUE(s.player->soundClip());
    EXPECT_EQ(s.speaker->clip, s.player->soundClip()) << "sound track 0 goes to the sound source";
    EXPECT_NEAR(s.speaker->clip->length(), 0.8f, 0.03f);

    s.player->play();
    s.speaker->play();
    // Taken right after play() with no frame between, so the times below count from the start of
    // playback.
    const double start = Time::unscaledTime();
    std::vector<double> shownAt(kFrames, -1);
    int frames = 0;
    // The cap of 200 frames, far above the 48 expected, turns a player that does not stop into a
    // failed check instead of an endless loop.
    while (s.player->isPlaying() && frames < 200) {
        s.h.frames(1);
        ++frames;
        const long long k = s.player->frame();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, kFrames);
        // Keeps the first time a picture is seen; later frames showing the same one leave it
        // alone.
        if (shownAt[static_cast<std::size_t>(k)] < 0) shownAt[static_cast<std::size_t>(k)] = Time::unscaledTime() - start;
        EXPECT_TRUE(near(s.player->texture()->pixel(kW - 1, kH - 1) >> 8, kColours[k])) << "picture " << k;
        EXPECT_LE(s.player->queuedFrames(), VideoPlayer::kQueuedFrames);
    }
    // Picture 0 is left out, as it was up before playback began. Picture 3 is due at 0.3 s and may
    // appear up to one frame, 1/60 s, later. A skipped picture still has -1 here and fails the
    // first check.
    for (int k = 1; k < kFrames; ++k) {
        EXPECT_GE(shownAt[k], k * kInterval - 1e-6) << "picture " << k << " never early";
        EXPECT_LE(shownAt[k], k * kInterval + 1.0 / 60 + 1e-6) << "picture " << k << " shown in the frame it is due";
    }
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_EQ(endings, 1);
    EXPECT_NEAR(frames, 48, 1) << "0.8 s at 60 frames a second";
    EXPECT_TRUE(near(s.player->texture()->pixel(0, 0) >> 8, kColours[kFrames - 1])) << "the last picture stays";
    EXPECT_FALSE(s.speaker->isPlaying()) << "the sound (silent twin) ends with the pictures";
    // Another half second of frames, to catch an end reported a second time.
    s.h.frames(30);
    EXPECT_EQ(endings, 1) << "the end is reported once";
    // The message after a gtest check is evaluated only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(VideoTest, PicturesKeptUnconvertedGiveTheSamePixelsWhenConverted) {
    VideoDecoder direct, kept;
    ASSERT_TRUE(direct.open(clip().string(), VideoDecoder::Track::Picture)) << direct.error();
    ASSERT_TRUE(kept.open(clip().string(), VideoDecoder::Track::Picture)) << kept.error();
    // Set before the first nextFrame(), so all the pictures arrive with pixels empty and
    // unconverted filled.
    kept.keepPicturesUnconverted(true);
    VideoPictureConverter converter;
    std::vector<VideoFrame> held;  // all of them at once: each holds on to its own picture
    for (int i = 0; i < kFrames; ++i) {
        VideoFrame f;
        ASSERT_TRUE(kept.nextFrame(f)) << "picture " << i << ": " << kept.error();
        EXPECT_TRUE(f.pixels.empty()) << "picture " << i;
        ASSERT_TRUE(f.unconverted) << "picture " << i;
        EXPECT_NEAR(f.time, i * kInterval, 1e-3) << "picture " << i;
        held.push_back(std::move(f));
    }
    VideoFrame after;
    EXPECT_FALSE(kept.nextFrame(after)) << "eight pictures only";
    // A separate decoder converting as it goes supplies the pixels to compare with, one frame
    // object per picture so that none is overwritten.
    std::vector<VideoFrame> expected(kFrames);
    for (VideoFrame& e : expected) ASSERT_TRUE(direct.nextFrame(e)) << direct.error();
    // Backwards: each picture holds on to its own buffer, whatever the decoder did since.
    for (int i = kFrames - 1; i >= 0; --i) {
        VideoFrame& f = held[static_cast<std::size_t>(i)];
        ASSERT_TRUE(converter.convert(f)) << "picture " << i;
        EXPECT_FALSE(f.unconverted);
        EXPECT_EQ(f.pixels, expected[static_cast<std::size_t>(i)].pixels) << "picture " << i;
        // The first convert() filled pixels and cleared unconverted, so there is nothing left to
        // work on and the second call returns false.
        EXPECT_FALSE(converter.convert(f)) << "a picture converts once";
    }
}

TEST_F(VideoTest, ReadingTimesOnlyGivesTheTimesOfTheDecodedPicturesAndTheSameEnd) {
    // The clip made here and the game's own intros, whose times a headless run reads this way.
    std::vector<std::string> files{clip().string()};
    for (const char* intro : {"video/intro0.webm", "video/intro1.webm", "video/intro2.webm"})
        files.push_back(Assets::path(intro));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        VideoDecoder decoded, timed;
        ASSERT_TRUE(decoded.open(file, VideoDecoder::Track::Picture)) << decoded.error();
        ASSERT_TRUE(timed.open(file, VideoDecoder::Track::Picture)) << timed.error();
        // Asked for after open() and before the first picture is read.
        ASSERT_TRUE(timed.readTimesOnly());
        VideoFrame d, t;
        int n = 0;
        for (; decoded.nextFrame(d); ++n) {
            ASSERT_TRUE(timed.nextFrame(t)) << "picture " << n;
            // Compared exactly, without a tolerance: both ways of reading must yield the very same
            // number, or a headless run could change pictures at other moments.
            EXPECT_EQ(t.time, d.time) << "picture " << n;
            EXPECT_EQ(t.width, d.width);
            EXPECT_EQ(t.height, d.height);
            EXPECT_TRUE(t.pixels.empty() && !t.unconverted) << "nothing decoded";
        }
        EXPECT_FALSE(timed.nextFrame(t)) << "the same number of pictures: " << n;
        EXPECT_FALSE(decoded.failed() || timed.failed()) << decoded.error() << timed.error();
        EXPECT_EQ(timed.lastTime(), decoded.lastTime());
        EXPECT_GT(n, 0);
    }
    // Cut in half, the file ends early the same way, and the player's check of the
    // declared length sees the same last time.
    const std::vector<char> whole = readFile(clip());
    // Half of the bytes leaves the file ending partway, so both decoders have to stop early after
    // the same picture.
    writeFile(dir_ / "cut.webm", whole.data(), whole.size() / 2);
    VideoDecoder decoded, timed;
    ASSERT_TRUE(decoded.open((dir_ / "cut.webm").string(), VideoDecoder::Track::Picture));
    ASSERT_TRUE(timed.open((dir_ / "cut.webm").string(), VideoDecoder::Track::Picture));
    ASSERT_TRUE(timed.readTimesOnly());
    VideoFrame f;
    int a = 0, b = 0;
    while (decoded.nextFrame(f)) ++a;
    while (timed.nextFrame(f)) ++b;
    EXPECT_EQ(a, b);
    EXPECT_LT(a, kFrames);
    EXPECT_EQ(decoded.lastTime(), timed.lastTime());
    // Whether a cut file counts as failed is left open; what matters is that both ways of reading
    // agree.
    EXPECT_EQ(decoded.failed(), timed.failed()) << decoded.error() << " / " << timed.error();
}

TEST_F(VideoTest, HeadlessFramesWithoutPixelsLeaveThePictureToTheNextDrawnFrame) {
    // The switch is global, so it is put back by a destructor, which also runs when an ASSERT
    // leaves the test early.
    struct PixelsBack {
        ~PixelsBack() { Graphics::setMakingPixels(true); }
    } back;
    Scene s;
    build(s, clip());
    s.player->play();
    // There is no prepare() here: play() on its own has to bring the player to the point of
    // playing.
    ASSERT_NE(framesUntil(s, [&] { return s.player->isPlaying(); }, 10), -1) << s.player->error();
    EXPECT_TRUE(near(s.player->texture()->pixel(1, 1) >> 8, kColours[0])) << "a drawn frame shows the first picture";
    Graphics::setMakingPixels(false);
    // The picture number goes on with time while the texture stays as it was, which the next check
    // shows by still finding the first colour.
    ASSERT_NE(framesUntil(s, [&] { return s.player->frame() >= 3; }, 60), -1);
    EXPECT_TRUE(near(s.player->texture()->pixel(1, 1) >> 8, kColours[0])) << "no pixels made since";
    Graphics::setMakingPixels(true);
    s.h.frames(1);
    const long long shown = s.player->frame();
    EXPECT_TRUE(near(s.player->texture()->pixel(1, 1) >> 8, kColours[shown])) << "the drawn frame shows picture " << shown;

    // Second round: the player moves past the picture last drawn while no pixels are made, and is
    // then switched off before a drawn frame can catch up.
    Graphics::setMakingPixels(false);
    ASSERT_NE(framesUntil(s, [&] { return s.player->frame() > shown; }, 60), -1);
    // Noted before the player is switched off, as this is the picture the texture must end up
    // with.
    const long long last = s.player->frame();
    s.player->setEnabled(false);
    Graphics::setMakingPixels(true);
    s.h.frames(1);
    EXPECT_TRUE(near(s.player->texture()->pixel(1, 1) >> 8, kColours[last]))
        << "a player switched off keeps the picture it had reached, drawn or not";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(VideoTest, HeadlessReplaysOfAClipShareTheSoundReadByTheFirstPlayThatWantedIt) {
    // One clip object handed to several plays, each in a world of its own that is gone when
    // playOnce returns.
    const auto clipAsset = std::make_shared<VideoClip>("colours", clip().string());
    auto playOnce = [&](bool withSound) {
        Scene s;
        build(s, clip());
        // Replaces the clip that build() made, before prepare(), so the plays really share one
        // object.
        s.player->clip = clipAsset;
        s.player->enableAudioTrack(0, withSound);
        s.player->prepare();
        EXPECT_NE(framesUntil(s, [&] { return s.player->isPrepared(); }, 10), -1) << s.player->error();
        return s.player->soundClip();
    };
    EXPECT_FALSE(playOnce(false)) << "no sound wanted, none read";
    const std::shared_ptr<AudioClip> first = playOnce(true);
    ASSERT_TRUE(first) << "a play without sound before does not leave the clip silent";
    EXPECT_NEAR(first->length(), 0.8f, 0.03f);
    // The pointers are compared, not the sound: a second reading would give an equal clip at
    // another address.
    EXPECT_EQ(playOnce(true), first) << "read once a run";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(VideoTest, PlayOnCreationAndABigFrameTimeSkipPicturesButNotTheEnd) {
    Scene s;
    s.h.setFrameTime(0.25f);
    build(s, clip(), true);
    std::vector<long long> seen;
    // The condition also records the picture at each check, so seen holds one entry per frame from
    // the moment the player is prepared, including the check at which it has stopped.
    int frames = framesUntil(s, [&] {
        if (s.player->isPrepared()) seen.push_back(s.player->frame());
        return s.player->isPrepared() && !s.player->isPlaying();
    }, 20);
    ASSERT_NE(frames, -1);
    // Prepared and playing from the frame after creation, then a picture each quarter second.
    EXPECT_EQ(seen, (std::vector<long long>{0, 2, 5, 7, 7})) << "pictures skipped to the one due";
}

TEST_F(VideoTest, BadFilesGiveOneErrorLineAndNeverHang) {
    const std::vector<char> whole = readFile(clip());
    // Makes sure that the first 200 bytes are a smaller piece of the file than its half.
    ASSERT_GT(whole.size(), 400u);
    writeFile(dir_ / "half.webm", whole.data(), whole.size() / 2);
    writeFile(dir_ / "head.webm", whole.data(), 200);
    std::vector<char> damaged = whole;
    // The first third stays whole, so the file still opens and gives some pictures. After that one
    // byte in seven is changed; XOR with a value other than zero alters whatever byte it meets.
    for (std::size_t i = whole.size() / 3; i < whole.size(); i += 7) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    writeFile(dir_ / "damaged.webm", damaged.data(), damaged.size());
    writeFile(dir_ / "text.webm", "just some words", 15);
    struct Case {
        const char* file;
        bool prepares;  // some pictures come before the fault
        const char* says;
    };
    const Case cases[] = {
        {"missing.webm", false, "no such file"},
        {"text.webm", false, "not a video file we can read"},
        {"head.webm", false, ""},
        {"half.webm", true, ""},
        {"damaged.webm", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The list belongs to the fixture and outlives the scene of one case, so it is emptied
        // before the next.
        errors.clear();
        Scene s;
        build(s, dir_ / c.file);
        s.player->play();
        const auto began = std::chrono::steady_clock::now();
        const int frames = framesUntil(s, [&] { return s.player->failed() && !s.player->isPlaying(); }, 200);
        // Real time is measured, because world time advances by a fixed step and would not show a
        // call that blocks.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "no waiting on a bad file";
        ASSERT_NE(frames, -1) << "the fault is reported";
        // An ASSERT, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Video \"" + fs::path(c.file).stem().string() + "\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        if (c.prepares) {
            // A number above 0 means that playback got past the first picture, and below 7 that it
            // did not reach the last.
            EXPECT_GT(s.player->frame(), 0) << "the pictures before the fault were shown";
            EXPECT_LT(s.player->frame(), kFrames - 1);
        } else {
            EXPECT_FALSE(s.player->isPrepared()) << "never prepared: a screen waiting on it waits for a skip";
            EXPECT_FALSE(s.player->texture());
        }
        // The failed player stays in the world for 20 more frames, to show that the error is not
        // logged again.
        s.h.frames(20);
        EXPECT_EQ(errors.size(), 1u) << "said once";
    }
}

}  // namespace
