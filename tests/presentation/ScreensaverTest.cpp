// The intro screen on a short clip made by the ffmpeg command, driven by real
// SDL input events: it shows the video, moves on when it ends or is skipped, and
// draws the story's words over it in the language of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/l10n/Localization.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "core/GameManager.h"
#include "presentation/ScreensaverManager.h"
#include "presentation/VideoSubtitles.h"
#include "support/ScriptedSdl.h"

using namespace engine;
using game::ScreensaverManager;
using game::VideoSubtitles;
namespace fs = std::filesystem;

namespace {

// The clip is made once for the suite, while the world, input and audio are set up anew for each
// test. A test calls build, may add a script or subtitles, and then steps frames by hand.
class ScreensaverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(ScriptedSdl::start(), "");
        // The process id keeps test processes running at the same time out of each other's
        // directory, which is deleted at the end.
        dir_ = fs::path(::testing::TempDir()) / ("screensaver_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Half a second: five pictures at 10 a second over a tone.
        const std::string cmd =
            "ffmpeg -loglevel error -y -f lavfi -i 'testsrc=size=32x16:rate=10:duration=0.5' "
            "-f lavfi -i 'sine=frequency=500:sample_rate=48000:duration=0.5' "
            "-c:v libvpx-vp9 -pix_fmt yuv420p -c:a libopus -ac 2 '" + clipPath().string() + "'";
        // Only recorded here; SetUp asserts it, so each test fails with a clear message when the
        // command fails or leaves no file.
        made_ = std::system(cmd.c_str()) == 0 && fs::exists(clipPath());
    }
    static void TearDownTestSuite() {
        ScriptedSdl::stop();
        fs::remove_all(dir_);
    }
    void SetUp() override {
        ASSERT_TRUE(made_) << "the ffmpeg command could not make the test clip";
        Application::setHeadless(true);
        Audio::start(true);
        // Events still queued and keys still held from an earlier test would otherwise count as a
        // skip in this one.
        ScriptedSdl::drain();
        Input::reset();
        // Two frames to each picture of the 10 a second clip, and ten frames to the whole half
        // second.
        h.setFrameTime(0.05f);
        // Runs at the start of each frame: the script's events for that frame are queued first and
        // pumped after, so a press is seen in the very frame the script names.
        h.world().beginFrame().add(this, [this] {
            sdl_.inject();
            ScriptedSdl::pump();
        });
    }
    void TearDown() override {
        sdl_.reset();
        // The world is cleared while audio still runs, so the sound source is gone before the
        // shutdown.
        h.world().clear();
        ScriptedSdl::drain();
        Audio::shutdown();
    }
    static fs::path clipPath() { return dir_ / "clip.webm"; }

    // The intro screen as its scene authors it; `file` is the video.
    ScreensaverManager* build(const fs::path& file, bool hasNext = true) {
        // The fields are filled in between this call and finishBuilding, so the components start
        // with their references in place.
        Object* o = h.world().createObjectForBuilding("Screensaver");
        speaker = o->addComponent<AudioSource>();
        player = o->addComponent<VideoPlayer>();
        image = o->addComponent<ui::RawImage>();
        manager = o->addComponent<ScreensaverManager>();
        manager->image = image;
        manager->videoCilp = std::make_shared<VideoClip>("clip", file.string());
        manager->videoPlayer = player;
        manager->audioSource = speaker;
        manager->hasNext = hasNext;
        manager->Next.add(this, [this] { ++nexts; });
        h.world().finishBuilding(o);
        return manager;
    }
    // Each script line begins with a frame number counted from 0 at the load, so after h.frames(3)
    // the next frame to run is frame 3.
    void script(const std::string& text) { ASSERT_EQ(sdl_.load(text), ""); }
    // The subtitle band over the video built last, with its timed lines.
    void subtitles(std::vector<VideoSubtitles::Line> lines) {
        Object* o = h.world().createObjectForBuilding("Subtitles");
        // The band is a separate object, so hiding it leaves VideoSubtitles running on its own
        // object, able to show it again.
        band = h.world().createObject("Band");
        label = o->addComponent<ui::Label>();
        auto* s = o->addComponent<VideoSubtitles>();
        s->videoPlayer = player;
        s->label = label;
        s->panel = band;
        s->lines = std::move(lines);
        h.world().finishBuilding(o);
    }

    engine::testing::Harness h;
    ScriptedSdl sdl_;
    // The world owns what these pointers name. They are valid until h.world().clear(), and build
    // or subtitles sets them again.
    AudioSource* speaker = nullptr;
    VideoPlayer* player = nullptr;
    ui::RawImage* image = nullptr;
    ScreensaverManager* manager = nullptr;
    ui::Label* label = nullptr;
    Object* band = nullptr;
    // Counts how often Next was raised. A test that builds several screens must zero it itself.
    int nexts = 0;
    static inline fs::path dir_;
    static inline bool made_ = false;
};

TEST_F(ScreensaverTest, TheVideoPlaysWithItsSoundAndNextComesOnceAtTheEnd) {
    build(clipPath());
    h.frames(2);
    ASSERT_TRUE(player->isPlaying()) << player->error();
    EXPECT_EQ(image->texture, player->texture()) << "the frames show on the image";
    ASSERT_TRUE(speaker->clip) << "the sound track goes to the sound source";
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(nexts, 0);
    int frames = 0;
    // The limit of 100 ends the loop if the video never finishes.
    while (player->isPlaying() && frames < 100) {
        h.frames(1);
        ++frames;
    }
    // 0.5 / 0.05 = 10 frames, less what played in the two frames before counting began; 7 to 11
    // pass.
    EXPECT_NEAR(frames, 9, 2) << "half a second at 0.05 s a frame";
    h.frames(2);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(manager->runningRoutines(), 0u);
    h.frames(20);
    EXPECT_EQ(nexts, 1) << "the end is reported once";
}

TEST_F(ScreensaverTest, EveryUsualSkipInputRaisesNextInItsFrame) {
    const struct {
        const char* name;
        const char* input;  // from frame 3, when the video plays
    } cases[] = {
        {"Return", "3 key down Return\n4 key up Return"},
        {"Escape", "3 key down Escape\n4 key up Escape"},
        {"Fire1 key", "3 key down Left Ctrl\n4 key up Left Ctrl"},
        {"Fire1 mouse", "3 mouse down left\n4 mouse up left"},
        {"tap", "3 touch down 1 0.5 0.5\n4 touch up 1 0.5 0.5"},
        {"pad A", "0 pad connect\n3 pad button down a\n4 pad button up a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nexts = 0;
        build(clipPath());
        script(c.input);
        // Runs frames 0 to 2, so the video plays and the pad is connected before the press in
        // frame 3.
        h.frames(3);
        ASSERT_TRUE(player->isPlaying());
        EXPECT_EQ(nexts, 0);
        h.frames(1);
        EXPECT_EQ(nexts, 1) << "skipped in the frame of the press";
        EXPECT_EQ(manager->runningRoutines(), 0u) << "the playing routine is stopped";
        // Twenty frames are a full second, well past the end of the half-second clip, so a second
        // report would have come by now.
        h.frames(20);
        EXPECT_EQ(nexts, 1) << "nothing more once skipped: the video's end is not reported again";
        sdl_.reset();
        h.world().clear();
        // The next case starts with no key, button or touch left over from this one.
        Input::reset();
    }
}

TEST_F(ScreensaverTest, AVideoThatCannotBePreparedWaitsForTheSkipAndEachPressRaisesNext) {
    build(dir_ / "missing.webm");
    script("30 key down Return\n31 key up Return\n33 key down Escape\n34 key up Escape");
    // Runs frames 0 to 29, so the first press, in frame 30, is still to come.
    h.frames(30);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(player->failed());
    EXPECT_EQ(nexts, 0) << "the screen waits";
    EXPECT_NE(image->texture, nullptr) << "black, not the image's plain colour";
    // The low byte is alpha: opaque black.
    EXPECT_EQ(image->texture->pixel(0, 0), 0x000000FFu);
    h.frames(1);
    EXPECT_EQ(nexts, 1) << "a skip while nothing is prepared moves on at once";
    // Frames 31 to 33, the last of which holds the Escape press.
    h.frames(3);
    EXPECT_EQ(nexts, 2) << "a second press before the scene has gone raises Next again";
}

// The intro's own scene change is still under way (it fades in) when the press
// comes: the manager would drop a new scene request then, so the skip waits.
TEST_F(ScreensaverTest, ASkipDuringTheSceneChangeCountsOnceWhenTheChangeIsOver) {
    game::GameManager::LoadScane("Screensaver0");
    ASSERT_TRUE(game::GameManager::LoadingLevel());
    build(clipPath());
    script("3 key down Return\n4 key up Return\n6 key down Escape\n7 key up Escape");
    // Frames 0 to 7 take in both presses, at 3 and at 6, while the change is still on.
    h.frames(8);
    EXPECT_EQ(nexts, 0) << "no scene can be asked for yet";
    EXPECT_EQ(manager->runningRoutines(), 1u);
    // Cleared by hand, since the test does not wait for a real fade to finish.
    game::GameManager::state(h.world()).loadingLevel = false;  // the fade has finished
    h.frames(1);
    EXPECT_EQ(nexts, 1) << "the held skip counts in the first frame after the change";
    EXPECT_EQ(manager->runningRoutines(), 0u);
    h.frames(20);
    EXPECT_EQ(nexts, 1) << "two presses during the change make one skip";
}

TEST_F(ScreensaverTest, WithoutNextASkipDoesNothingAndTheLastPictureStays) {
    build(clipPath(), false);
    script("3 key down Return\n4 key up Return");
    h.frames(4);
    EXPECT_TRUE(player->isPlaying()) << "the skip changed nothing";
    EXPECT_EQ(manager->runningRoutines(), 1u);
    // A second and a half, so the video ends within these frames and its end raises no Next
    // either.
    h.frames(30);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(nexts, 0);
    // Pictures count from 0, so 4 is the fifth.
    EXPECT_EQ(player->frame(), 4) << "the last of the five pictures stays on the image";
    EXPECT_EQ(image->texture, player->texture());
}

TEST_F(ScreensaverTest, SubtitlesFollowTheVideoInTheLanguageOfTheRun) {
    Localization l10n(Assets::path("l10n"));
    build(clipPath());
    // The lines leave a gap from 0.22 to 0.32 and end before the clip does, so the steps below can
    // check times without words between and after them.
    subtitles({{0.1f, 0.22f, "intro/0/1"}, {0.32f, 0.45f, "intro/0/2"}});
    h.frames(2);
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(label->text, "");
    EXPECT_FALSE(band->activeSelf()) << "no band without words";
    const struct {
        // The video time to reach before checking. 0.15 and 0.2 fall in the same line, so the
        // second shows a language change in the middle of a line.
        double at;
        const char* language;
        const char* key;  // empty: no words
    } steps[] = {{0.05, "en", ""},  {0.15, "en", "intro/0/1"}, {0.2, "ru", "intro/0/1"},
                 {0.25, "ru", ""},  {0.35, "es", "intro/0/2"}, {0.5, "es", ""}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        l10n.changeLanguage(s.language);
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // an extra frame and overshoot the step. The limit of 50 ends the loop if the time stops
        // short, as it may at the clip's end.
        for (int n = 0; n < 50 && player->time() + 1e-6 < s.at; ++n) h.frames(1);
        const std::string want = *s.key ? l10n.T(s.key) : "";
        EXPECT_EQ(label->text, want);
        EXPECT_EQ(band->activeSelf(), *s.key != 0);
    }
    // If T handed back the key for a text it lacks, the comparisons above would pass without any
    // translation; this rules that out.
    EXPECT_NE(l10n.T("intro/0/1"), "intro/0/1");
}

// A clip that cannot play: the band says so in the run's language, in place of a
// black screen with nothing to read, and keeps saying it until the skip.
TEST_F(ScreensaverTest, AVideoThatCannotPlaySaysSoInTheSubtitleBand) {
    Localization l10n(Assets::path("l10n"));
    ASSERT_TRUE(l10n.changeLanguage("es"));
    build(dir_ / "missing.webm");
    // This line would be due from time 0, so the check below also shows that the failure text
    // takes precedence over the timed words.
    subtitles({{0.0f, 5.0f, "intro/0/1"}});
    h.frames(10);
    ASSERT_TRUE(player->failed());
    EXPECT_FALSE(player->unreachable()) << "a missing file is no network failure";
    EXPECT_EQ(label->text, l10n.T("intro/CannotPlay"));
    EXPECT_NE(label->text, "intro/CannotPlay") << "the text exists in Spanish";
    EXPECT_TRUE(band->activeSelf());
    l10n.changeLanguage("ru");
    // The label is rewritten when a frame runs, not inside changeLanguage.
    h.frames(1);
    EXPECT_EQ(label->text, l10n.T("intro/CannotPlay")) << "a change of language follows";
    EXPECT_EQ(nexts, 0) << "the screen waits for the skip";
}

TEST(IntroTexts, EveryStoryLineAndTheSkipHintExistInEveryLanguage) {
    Localization l10n(Assets::path("l10n"));
    for (const char* language : {"en", "ru", "es"}) {
        // Stops at a language that does not load, as the key checks would then say nothing about
        // it.
        ASSERT_TRUE(l10n.changeLanguage(language));
        for (int chapter = 0; chapter < 3; ++chapter)
            for (int line = 1; line <= 4; ++line) {
                // Chapters count from 0 and lines from 1, from intro/0/1 to intro/2/4: twelve keys
                // in each language.
                const std::string key = "intro/" + std::to_string(chapter) + "/" + std::to_string(line);
                EXPECT_TRUE(l10n.hasKey(key)) << language << " " << key;
            }
        for (const char* key : {"intro/Skip", "intro/Offline", "intro/CannotPlay"})
            EXPECT_TRUE(l10n.hasKey(key)) << language << " " << key;
    }
}

}  // namespace
