// The browser build's video player: the page's own <video> element decodes the clip
// (the browser has VP9 and Opus built in, and the web build has no FFmpeg and no
// threads). The element is hidden; each frame tick its current picture is copied onto
// the player's texture, so the interface image, the subtitles and everything drawn
// over the picture are the same as in the native build. The video's clock is the
// element's, and its sound plays from the element at the game's sound volume.
//
// prepare() hands the clip to a new element: its address beside the page when it is
// served there (the intro videos, web/pre.js), else its bytes as a Blob URL; the
// player is prepared when the element can play. stop(), the end of
// the video and the player's destruction remove the element.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

// The page's side, in web/video-library.js (linked with --js-library): every element is
// known by a number.
extern "C" {
int webVideoOpen(const char* path, const char* type);  // 0: no such file
void webVideoClose(int id);
int webVideoState(int id);  // 0 loading, 1 can play, 2 ended, -1 failed
int webVideoUnreachable(int id);  // 1: it failed because it could not be fetched (no network)
int webVideoWidth(int id);
int webVideoHeight(int id);
double webVideoTime(int id);
double webVideoDuration(int id);
// The error (or, with `refused` set, why the sound was refused) into a buffer of `size` bytes.
void webVideoText(int id, int refused, char* out, int size);
void webVideoPlay(int id);
void webVideoPause(int id);
void webVideoSetVolume(int id, double volume);
// Copies the element's picture into `out` (w x h words 0xAARRGGBB) when it has a
// picture not copied yet, or always with `always`. Returns the picture's media time,
// or -1 when nothing was copied.
double webVideoCopy(int id, unsigned* out, int w, int h, int always);
}

namespace engine {

namespace {
// Pictures larger than this a side are refused, as the native decoder does.
constexpr int kMaxSide = 4096;

std::string mimeType(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".mp4") == 0 ? "video/mp4" : "video/webm";
}
}  // namespace

// The element of one prepared clip; its end removes the element from the page.
struct VideoPlayer::Worker {
    int element = 0;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    double volume = -1;  // last volume given to the element
    double shortestStep = 0;  // between two pictures: the element does not tell its frame rate
    bool refusalLogged = false;

    ~Worker() {
        if (element) webVideoClose(element);
    }

    std::string text(bool refused) const {
        char out[512];
        webVideoText(element, refused ? 1 : 0, out, sizeof out);
        return out;
    }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;  // the worker's end removes the element

void VideoPlayer::prepare() {
    if (worker_ || prepared_) return;
    error_.clear();
    unreachable_ = false;
    reachedEnd_ = false;
    if (!clip) {
        reportError("the player has no clip to prepare");
        return;
    }
    const int element = webVideoOpen(clip->path().c_str(), mimeType(clip->path()).c_str());
    if (element == 0) {
        reportError("no such file");
        return;
    }
    worker_ = std::make_shared<Worker>();
    worker_->element = element;
}

void VideoPlayer::pause() {
    wantPlay_ = false;
    playing_ = false;
    if (worker_) webVideoPause(worker_->element);
}

void VideoPlayer::stop() {
    worker_.reset();
    prepared_ = playing_ = wantPlay_ = reachedEnd_ = false;
    clock_ = 0;
}

std::size_t VideoPlayer::queuedFrames() const { return 0; }  // the element keeps its own

void VideoPlayer::update() {
    if (!worker_) return;
    Worker& w = *worker_;
    // The sound follows the game's volume (and its fade) in every frame, as a sound source does.
    double volume = 0;
    AudioSource* s = targetAudioSource.get();
    if (audioOutputMode == AudioOutputMode::AudioSource && trackEnabled_ && s && s->isActiveAndEnabled())
        volume = (std::isfinite(s->volume) ? std::clamp(s->volume, 0.0f, 1.0f) : 0.0f) * AudioListener::volume();
    if (volume != w.volume) {
        w.volume = volume;
        webVideoSetVolume(w.element, volume);
    }
    const int state = webVideoState(w.element);
    if (!prepared_) {
        if (state < 0) {
            if (webVideoUnreachable(w.element)) reportUnreachable(w.text(false));
            else reportError(w.text(false));
            worker_.reset();
        } else if (state > 0) {
            becomePrepared();
        }
        return;  // the first picture shows in the frame the player is prepared
    }
    if (!w.refusalLogged && !w.text(true).empty()) {
        w.refusalLogged = true;
        Log::warning(cat("Video \"", clipName(), "\": the browser refused its sound before a tap (", w.text(true),
                         "), so it plays muted"));
    }
    if (playing_) advance();
}

void VideoPlayer::becomePrepared() {
    Worker& w = *worker_;
    w.width = webVideoWidth(w.element);
    w.height = webVideoHeight(w.element);
    if (w.width <= 0 || w.height <= 0 || w.width > kMaxSide || w.height > kMaxSide) {
        reportError(w.width <= 0 || w.height <= 0
                        ? std::string("it has no picture track")
                        : cat("its pictures are ", w.width, "x", w.height, ", larger than ", kMaxSide, " a side"));
        worker_.reset();
        return;
    }
    w.pixels.assign(static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height), 0xff000000U);
    if (!texture_ || texture_->width() != w.width || texture_->height() != w.height)
        texture_ = Texture::streaming(w.width, w.height, "video " + clipName());
    if (webVideoCopy(w.element, w.pixels.data(), w.width, w.height, 1) >= 0 && texture_)
        texture_->update(w.pixels.data(), w.width * 4);
    frame_ = 0;
    frameTime_ = 0;
    clock_ = 0;
    // The sound plays from the element: the target source gets no clip of its own,
    // so that nothing else plays over the video.
    sound_ = nullptr;
    if (audioOutputMode == AudioOutputMode::AudioSource && trackEnabled_)
        if (AudioSource* s = targetAudioSource.get()) s->clip = nullptr;
    prepared_ = true;
    if (wantPlay_) startPlaying();
}

void VideoPlayer::startPlaying() {
    wantPlay_ = false;
    playing_ = true;
    if (worker_) webVideoPlay(worker_->element);
}

void VideoPlayer::advance() {
    if (!worker_) return;
    Worker& w = *worker_;
    const int state = webVideoState(w.element);
    clock_ = webVideoTime(w.element);
    const double shown = webVideoCopy(w.element, w.pixels.data(), w.width, w.height, state == 2 ? 1 : 0);
    if (shown >= 0) {
        const double step = shown - frameTime_;
        if (step > 1e-4 && (w.shortestStep == 0 || step < w.shortestStep)) interval_ = w.shortestStep = step;
        ++frame_;
        frameTime_ = shown;
        if (texture_) texture_->update(w.pixels.data(), w.width * 4);
    }
    if (state < 0) {
        const double duration = webVideoDuration(w.element);
        const std::string why =
            duration > 0 ? cat(w.text(false), " at ", clock_, " s of its ", duration, " s") : w.text(false);
        if (webVideoUnreachable(w.element)) reportUnreachable(why);
        else reportError(why);
    }
    if (state == 2 || state < 0) {
        playing_ = false;
        reachedEnd_ = true;
        worker_.reset();
        ended.raise();
    }
}

}  // namespace engine
