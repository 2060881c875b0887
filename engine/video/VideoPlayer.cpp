#include "engine/video/VideoPlayer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// A headless run waits for the worker at most this long for one step; a worker
// that takes longer is stuck, and the video goes on (or ends) without it.
constexpr auto kHeadlessPatience = std::chrono::seconds(10);

}  // namespace

// The reading thread and what it hands over. Everything below the mutex is
// shared; the thread itself only runs inside run().
struct VideoPlayer::Worker {
    std::string path;
    bool wantSound = true;
    bool convertPictures = true;  // false: they are converted by the player when drawn
    bool timesOnly = false;       // no picture is ever drawn: only their times are read

    std::mutex mutex;
    std::condition_variable changed;  // any of the fields below changed
    std::deque<VideoFrame> queue;
    bool stop = false;
    bool headerReady = false, soundReady = false, ended = false;
    int width = 0, height = 0;
    double interval = 1.0 / 30;
    DecodedAudio sound;
    std::string soundError;
    std::string error;  // what ended the pictures early, if anything
    // Counts pictures ever queued, not those still waiting, so it stays above 0 once the player
    // has emptied the queue.
    long long decoded = 0;
    std::thread thread;

    // stop is set under the mutex so that the thread cannot miss it between testing its condition
    // and going to sleep. The join comes before the members go away, because run() uses them to
    // its last step.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }

    // Prepared: the size is known, the sound read and the first picture waiting.
    bool ready() const { return headerReady && soundReady && !queue.empty(); }
    // The caller holds the mutex, as for ready(). A clip of one picture may have ended already,
    // but with decoded at 1 it still counts as ready, not as failed.
    bool failedEarly() const { return ended && decoded == 0; }

    void run() {
        VideoDecoder pictures;
        pictures.keepPicturesUnconverted(!convertPictures);
        if (!pictures.open(path, VideoDecoder::Track::Picture)) {
            finish(pictures.error());
            return;
        }
        if (timesOnly) pictures.readTimesOnly();
        const double declared = pictures.declaredLength();
        {
            std::lock_guard lock(mutex);
            width = pictures.width();
            height = pictures.height();
            interval = pictures.frameInterval();
            headerReady = true;
        }
        changed.notify_all();
        DecodedAudio track;
        std::string trackError;
        if (wantSound) {
            VideoDecoder sounds;
            if (!sounds.open(path, VideoDecoder::Track::Sound) || !sounds.readAllSound(track)) trackError = sounds.error();
        }
        {
            std::lock_guard lock(mutex);
            sound = std::move(track);
            soundError = std::move(trackError);
            soundReady = true;
        }
        changed.notify_all();
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) return;
            }
            VideoFrame frame;
            if (!pictures.nextFrame(frame)) {
                std::string why = pictures.error();
                const double reached = pictures.lastTime() + interval;
                if (why.empty() && decoded == 0) why = "it has no pictures";
                if (why.empty() && declared > 0 && reached < declared - 0.25)
                    why = "it ends at " + seconds(reached) + " of its " + seconds(declared) + ": the file is cut short";
                finish(why);
                return;
            }
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stop || queue.size() < kQueuedFrames; });
            if (stop) return;
            queue.push_back(std::move(frame));
            ++decoded;
            lock.unlock();
            changed.notify_all();
        }
    }

    // An empty reason means a normal end. Pictures still queued stay there for the player to show.
    void finish(const std::string& why) {
        {
            std::lock_guard lock(mutex);
            error = why;
            ended = true;
            soundReady = true;
        }
        changed.notify_all();
    }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;  // the worker's end joins its thread

void VideoPlayer::prepare() {
    if (worker_ || prepared_) return;
    error_.clear();
    reachedEnd_ = false;
    if (!clip) {
        reportError("the player has no clip to prepare");
        return;
    }
    worker_ = std::make_shared<Worker>();
    worker_->path = clip->path();
    const bool wantSound = audioOutputMode == AudioOutputMode::AudioSource && trackEnabled_;
    worker_->wantSound = wantSound && !clip->readSound;
    // Headless, a frame makes pixels only when asked to (a screenshot): the
    // colours of a picture are converted only if a drawn frame shows it. In a
    // window the worker converts them, off the main thread.
    worker_->convertPictures = !Application::isHeadless();
    // A headless run that will draw no frame at all (no screenshot to take) needs
    // only the pictures' times: they are not even decoded.
    worker_->timesOnly = Application::isHeadless() && Graphics::noPixelsAhead();
    Worker* w = worker_.get();
    worker_->thread = std::thread([w] { w->run(); });
}

// Clearing wantPlay_ also cancels a play() still waiting for preparation. clock_ is kept as the
// place to resume from.
void VideoPlayer::pause() {
    wantPlay_ = false;
    playing_ = false;
}

void VideoPlayer::stop() {
    // Blocks until the thread has finished its current step and returned.
    worker_.reset();
    prepared_ = playing_ = wantPlay_ = reachedEnd_ = false;
    clock_ = 0;
}

std::size_t VideoPlayer::queuedFrames() const {
    if (!worker_) return 0;
    std::lock_guard lock(worker_->mutex);
    return worker_->queue.size();
}

void VideoPlayer::update() {
    if (worker_ && !prepared_ && error_.empty()) {
        Worker& w = *worker_;
        bool ready = false, failedEarly = false;
        std::string why;
        {
            // In a window this only looks at the flags and tries again next tick; headless it
            // sleeps until the worker is ready or has failed.
            std::unique_lock lock(w.mutex);
            if (Application::isHeadless() &&
                !w.changed.wait_for(lock, kHeadlessPatience, [&] { return w.ready() || w.failedEarly(); }))
                why = "reading it takes too long";
            ready = w.ready();
            failedEarly = w.failedEarly();
            if (failedEarly) why = w.error;
        }
        if (failedEarly || !why.empty()) {
            reportError(why);
            // After an early failure the thread is done or about to return, so the join is short.
            // A worker that is merely slow is kept, because dropping it would wait for it here.
            if (failedEarly) worker_.reset();
            return;
        }
        if (ready) becomePrepared();
        return;  // the first picture shows in the frame the player is prepared
    }
    if (playing_) advance();
}

void VideoPlayer::becomePrepared() {
    Worker& w = *worker_;
    VideoFrame first;
    DecodedAudio track;
    std::string soundError;
    {
        std::lock_guard lock(w.mutex);
        first = std::move(w.queue.front());
        w.queue.pop_front();
        track = std::move(w.sound);
        soundError = w.soundError;
        interval_ = w.interval;
    }
    w.changed.notify_all();
    if (!texture_ || texture_->width() != first.width || texture_->height() != first.height)
        texture_ = Texture::streaming(first.width, first.height, "video " + clipName());
    frame_ = 0;
    frameTime_ = first.time;
    clock_ = 0;
    show(std::move(first));
    const bool wantSound = audioOutputMode == AudioOutputMode::AudioSource && trackEnabled_;
    if (wantSound && clip->readSound) {
        sound_ = clip->readSound->clip;
        soundError = clip->readSound->error;
    } else {
        sound_ = track.samples.empty() ? nullptr
                                       : AudioClip::fromSamples("video " + clipName(), DecodedAudio::kFrequency,
                                                                DecodedAudio::kChannels, std::move(track.samples));
        if (w.wantSound && Application::isHeadless())
            clip->readSound = std::make_shared<const VideoClip::ReadSound>(VideoClip::ReadSound{sound_, soundError});
    }
    if (!soundError.empty())
        Log::error(cat("Video \"", clipName(), "\" (", clip->path(), "): its sound cannot be played: ", soundError));
    if (audioOutputMode == AudioOutputMode::AudioSource && trackEnabled_)
        if (AudioSource* s = targetAudioSource.get()) s->clip = sound_;
    prepared_ = true;
    if (wantPlay_) startPlaying();
}

void VideoPlayer::startPlaying() {
    wantPlay_ = false;
    playing_ = true;
    // Moves the start back by the time already played: resuming at 10 s with clock_ at 2 gives 8,
    // and the next tick goes on from 2.
    startedAt_ = Time::unscaledTime() - clock_;
}

void VideoPlayer::advance() {
    clock_ = Time::unscaledTime() - startedAt_;
    if (!worker_) return;
    Worker& w = *worker_;
    VideoFrame latest;
    bool took = false, drained = false;
    std::string lateError;
    {
        std::unique_lock lock(w.mutex);
        for (;;) {
            while (!w.queue.empty() && w.queue.front().time <= clock_ + 1e-6) {
                latest = std::move(w.queue.front());
                w.queue.pop_front();
                ++frame_;
                took = true;
                w.changed.notify_all();
            }
            if (!w.queue.empty() || w.ended) break;
            // The next picture is not read yet. In a window the video goes on and
            // catches up; headless it is waited for, so that runs repeat.
            const double nextDue = (took ? latest.time : frameTime_) + interval_;
            if (!Application::isHeadless() || nextDue > clock_ + 1e-6) break;
            if (!w.changed.wait_for(lock, kHeadlessPatience, [&] { return !w.queue.empty() || w.ended; })) break;
        }
        drained = w.ended && w.queue.empty();
        if (w.ended) lateError = w.error;
    }
    if (took) {
        frameTime_ = latest.time;
        show(std::move(latest));
    }
    if (!lateError.empty()) reportError(lateError);
    if (drained && clock_ + 1e-6 >= frameTime_ + interval_) {
        playing_ = false;
        reachedEnd_ = true;
        worker_.reset();
        ended.raise();
    }
}

void VideoPlayer::show(VideoFrame&& picture) {
    if (!texture_ || picture.width != texture_->width() || picture.height != texture_->height()) return;
    if (picture.unconverted) {
        if (!waiting_) waiting_ = std::make_unique<VideoFrame>();
        *waiting_ = std::move(picture);
        return;
    }
    waiting_.reset();  // an older picture, overtaken
    if (!picture.pixels.empty()) texture_->update(picture.pixels.data(), picture.width * 4);
}

void VideoPlayer::convertWaitingPicture() {
    if (!waiting_ || !waiting_->unconverted) return;
    if (!converter_) converter_ = std::make_unique<VideoPictureConverter>();
    if (converter_->convert(*waiting_) && texture_ && waiting_->width == texture_->width() &&
        waiting_->height == texture_->height())
        texture_->update(waiting_->pixels.data(), waiting_->width * 4);
    waiting_.reset();
}

void VideoPlayer::beforeDraw() {
    if (waiting_ && Graphics::makingPixels()) convertWaitingPicture();
}

}  // namespace engine
