// What both video players share: VideoPlayer.cpp decodes with FFmpeg, the browser
// build's VideoPlayer.web.cpp lets the page's video element play the clip. Their
// error lines, sound track choice, start and scene data fields are the same.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

std::string VideoPlayer::clipName() const { return clip ? clip->name() : std::string("(none)"); }

// Only the first reason is kept and logged: while error_ holds text, later reports return at once.
// In the browser build prepare() empties error_, so a new attempt can report again.
void VideoPlayer::reportError(const std::string& why) {
    if (!error_.empty()) return;
    error_ = why;
    Log::error(cat("Video \"", clipName(), "\"", clip ? " (" + clip->path() + ")" : std::string(), ": ", why));
}

// Shares the error_ guard with reportError(), so whichever is called first decides both the text
// and whether unreachable_ is set. It logs a warning, not an error.
void VideoPlayer::reportUnreachable(const std::string& why) {
    if (!error_.empty()) return;
    error_ = why;
    unreachable_ = true;
    Log::warning(cat("Video \"", clipName(), "\": ", why));
}

void VideoPlayer::enableAudioTrack(int track, bool on) {
    if (track != 0) {
        Log::warning(cat("Video player on \"", object().path(), "\": there is no sound track ", track, ", only track 0"));
        return;
    }
    // The browser build's update() reads this every frame, so switching the track off during play
    // sets the element's volume to 0 while the picture runs on.
    trackEnabled_ = on;
}

bool VideoPlayer::isAudioTrackEnabled(int track) const { return track == 0 && trackEnabled_; }

void VideoPlayer::setTargetAudioSource(int track, AudioSource* s) {
    if (track != 0) {
        Log::warning(cat("Video player on \"", object().path(), "\": there is no sound track ", track, ", only track 0"));
        return;
    }
    targetAudioSource = s;
}

void VideoPlayer::play() {
    if (playing_) return;
    // stop() also clears prepared_, so the check below goes through prepare() again; at the end of
    // a clip the browser build has already dropped its element.
    if (reachedEnd_) stop();  // again from the first picture
    if (!prepared_) {
        // Set before prepare() because the clip may become ready only in a later update();
        // becomePrepared() then sees the wish and starts playing. A pause() in between withdraws
        // it.
        wantPlay_ = true;
        prepare();
        return;
    }
    // A paused player is still prepared, so it resumes here from where it was.
    startPlaying();
}

void VideoPlayer::onEnable() {
    if (playOnCreation && clip) play();
}

void VideoPlayer::onDisable() {
#ifndef __EMSCRIPTEN__
    convertWaitingPicture();  // the texture keeps the last picture shown, drawn or not
#endif
    stop();
}

void registerVideoComponents() {
    VideoClip::registerAssetLoader();
    auto& r = Registry::get();
    r.enumeration<VideoPlayer::Source>("VideoSource", {{"VideoClip", VideoPlayer::Source::VideoClip}});
    r.enumeration<VideoPlayer::AudioOutputMode>(
        "VideoAudioOutputMode",
        {{"None", VideoPlayer::AudioOutputMode::None}, {"AudioSource", VideoPlayer::AudioOutputMode::AudioSource}});
    r.component<VideoPlayer>("VideoPlayer")
        .field("clip", &VideoPlayer::clip)
        .field("source", &VideoPlayer::source)
        .field("playOnCreation", &VideoPlayer::playOnCreation)
        .field("audioOutputMode", &VideoPlayer::audioOutputMode)
        .field("targetAudioSource", &VideoPlayer::targetAudioSource)
        .field("ended", &VideoPlayer::ended)
        .op("Prepare", &VideoPlayer::prepare)
        .op("Play", &VideoPlayer::play)
        .op("Pause", &VideoPlayer::pause)
        .op("Stop", &VideoPlayer::stop);
}

}  // namespace engine
