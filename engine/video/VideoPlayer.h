#pragma once
// Plays a video clip onto a texture, with its sound through a sound source.
//
// prepare() starts a worker thread that reads the sound track whole (so that it
// can play as one clip, in step with the pictures) and then decodes pictures
// into a queue of at most kQueuedFrames. Each frame tick, on the main thread,
// the picture due at the unscaled time since play() is written into texture().
// Unscaled time runs by the measured frame time in a window and by the fixed
// frame time headless; headless, the player also waits for the worker, so that
// every run shows the same picture at the same frame. Without a sound device the
// sound source plays to the silent twin, which keeps the same timing. Headless,
// where most frames make no pixels, the worker leaves the pictures' colours
// unconverted, and the picture due is converted onto the texture only in a frame
// that is drawn (before it is drawn): the same pictures at the same frames. In a
// headless run that draws no frame at all (Graphics::noPixelsAhead) the pictures
// are not decoded, only their times read, and the texture stays blank.
//
// A file that is missing, damaged or cut short gives one error line naming the
// clip and what is wrong. One that fails before its first picture never becomes
// prepared; one that breaks later ends where it breaks. Nothing waits forever.
//
// The browser build has its own player (VideoPlayer.web.cpp) with this interface:
// the page's video element decodes the clip and plays its sound, its clock is the
// video's time, and each frame tick copies its picture onto texture(). What differs
// there is said at each member below ("In the browser ...").
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/ListenerList.h"

namespace engine {

class AudioClip;
class AudioSource;
class Texture;
class VideoClip;
#ifndef __EMSCRIPTEN__
struct VideoFrame;
class VideoPictureConverter;
#endif

class VideoPlayer : public Component {
public:
    enum class Source { VideoClip };
    enum class AudioOutputMode { None, AudioSource };
    static constexpr std::size_t kQueuedFrames = 3;

    VideoPlayer();
    ~VideoPlayer() override;

    // Authored values.
    std::shared_ptr<VideoClip> clip;
    Source source = Source::VideoClip;
    bool playOnCreation = true;
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;
    Ref<AudioSource> targetAudioSource;  // where sound track 0 goes
    ListenerList<> ended;                // raised once when the last picture has had its time

    // Only track 0 (the first sound track) exists for this player.
    void enableAudioTrack(int track, bool on);
    bool isAudioTrackEnabled(int track) const;
    void setTargetAudioSource(int track, AudioSource* s);

    // Starts reading the clip (nothing happens while reading or prepared already).
    void prepare();
    // Plays from the first picture, or resumes after pause(); prepares first
    // when needed and starts as soon as the clip is prepared.
    void play();
    void pause();
    // Ends the reading; the texture keeps the last picture shown.
    void stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The clip failed because its file could not be fetched: the browser build with no
    // network, the video not kept from an earlier visit (a warning, not an error line).
    bool unreachable() const { return unreachable_; }
    // The texture the pictures go to: made when prepared, the clip's size.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The sound track as a clip (null without one), made when prepared. In the browser
    // always null: the page's element plays the sound, at the target source's volume.
    const std::shared_ptr<AudioClip>& soundClip() const { return sound_; }
    // Seconds since play() on the video's clock, and the picture on the texture.
    double time() const { return clock_; }
    long long frame() const { return frame_; }
    double frameTime() const { return frameTime_; }
    // The time between two pictures: the clip's own; in the browser, which does not tell
    // it, the shortest step seen so far (1/30 s before the second picture).
    double frameInterval() const { return interval_; }
    // Pictures decoded ahead and waiting in the queue now (at most kQueuedFrames). In the
    // browser always 0: the element keeps its own pictures, and none wait in the game.
    std::size_t queuedFrames() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;
#ifndef __EMSCRIPTEN__
    void beforeDraw() override;
#endif

private:
    struct Worker;
    void becomePrepared();
    void startPlaying();
    void advance();
#ifndef __EMSCRIPTEN__
    // Puts a picture on the texture now, or keeps it for the next drawn frame
    // when it has not been converted.
    void show(VideoFrame&& picture);
    void convertWaitingPicture();
    std::unique_ptr<VideoFrame> waiting_;  // the picture due, not yet converted
    std::unique_ptr<VideoPictureConverter> converter_;
#endif
    void reportError(const std::string& why);
    void reportUnreachable(const std::string& why);
    std::string clipName() const;

    std::shared_ptr<Worker> worker_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<AudioClip> sound_;
    std::string error_;
    bool unreachable_ = false;
    bool trackEnabled_ = true;
    bool prepared_ = false, playing_ = false, wantPlay_ = false, reachedEnd_ = false;
    double startedAt_ = 0;  // unscaled time of frame 0
    double clock_ = 0;
    long long frame_ = -1;
    double frameTime_ = 0, interval_ = 1.0 / 30;
};

// Registers the video components with the data registry and the "video" asset loader.
void registerVideoComponents();

}  // namespace engine
