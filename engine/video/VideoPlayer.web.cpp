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
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

// --- The page's side. Every element is kept in Module.gameVideos.all by a number. ---------
// Module.gameVideos.figures counts the picture copies, their cost and when each clip
// showed its first picture (page clock), for the browser test.

EM_JS(int, webVideoOpen, (const char* path, const char* type), {
    var v = Module.gameVideos;
    if (!v) {
        v = Module.gameVideos = { next: 1, all: {},
                                  figures: { copies: 0, copyMs: 0, maxCopyMs: 0, firstPictures: [] } };
    }
    var bytes, servedAt;
    try {
        bytes = FS.readFile(UTF8ToString(path));
        servedAt = FS.lookupPath(UTF8ToString(path)).node.servedAt;
    } catch (e) {
        return 0;
    }
    var id = v.next++;
    var el = document.createElement("video");
    // A clip served beside the page (web/pre.js) streams from its address; one in the
    // packed assets, or written over, plays from its bytes.
    var blob = !(servedAt && bytes.length === 0);
    var st = { el: el, url: blob ? URL.createObjectURL(new Blob([bytes], { type: UTF8ToString(type) })) : servedAt, blob: blob,
               ready: false, ended: false, error: "", refused: "", frames: 0, mediaTime: 0,
               byFrames: typeof el.requestVideoFrameCallback === "function", copiedFrames: -1,
               copiedTime: -1, canvas: null, ctx: null, openedAt: performance.now(), pictures: 0,
               playing: false, hiddenPause: false, unreachable: false };
    el.playsInline = true;
    el.setAttribute("playsinline", "");
    el.preload = "auto";
    el.disablePictureInPicture = true;
    el.style.cssText = "position:fixed;left:0;top:0;width:2px;height:2px;opacity:0;pointer-events:none;z-index:-1";
    st.playMuted = function(why) {
        if (st.refused) return;
        st.refused = why;
        el.muted = true;
        el.play().catch(function(e) {
            if (v.all[id] === st && e.name !== "AbortError" && !st.error)
                st.error = "the browser refused to play it, even muted (" + e.name + ": " + e.message + ")";
        });
    };
    st.start = function() {
        var started = el.play();
        if (!started || !started.catch) return;
        started.catch(function(e) {
            if (v.all[id] !== st || e.name === "AbortError") return;
            if (e.name === "NotAllowedError" && !st.refused) st.playMuted(e.name + ": " + e.message);
            else if (e.name !== "NotAllowedError" && !st.error)
                st.error = "the browser refused to play it (" + e.name + ": " + e.message + ")";
        });
    };
    // Hidden, or under the page's notice to turn the phone (web/index.html), the game's
    // frames stop: the video waits with them.
    st.onVisibility = function() {
        var away = document.hidden || !!Module.screenCovered;
        if (away && !el.paused) {
            st.hiddenPause = true;
            el.pause();
        } else if (!away && st.hiddenPause) {
            st.hiddenPause = false;
            if (st.playing) st.start();
        }
    };
    document.addEventListener("visibilitychange", st.onVisibility);
    window.addEventListener("gamecoveredchange", st.onVisibility);
    el.addEventListener("canplay", function() { st.ready = true; });
    el.addEventListener("ended", function() { st.ended = true; });
    el.addEventListener("error", function() {
        var e = el.error;
        var names = [ "", "MEDIA_ERR_ABORTED", "MEDIA_ERR_NETWORK", "MEDIA_ERR_DECODE", "MEDIA_ERR_SRC_NOT_SUPPORTED" ];
        var what = !e ? "an unknown error"
                 : e.code === 3 ? "it is damaged"
                 : e.code === 4 ? "not a video file the browser can read"
                 : "the browser stopped reading it";
        var told = what + " (" + (e ? names[e.code] || "error " + e.code : "no error code") +
                   (e && e.message ? ": " + e.message : "") + ")";
        if (st.blob) {
            st.error = told;
            return;
        }
        // A clip served beside the page: to the element a file it could not fetch looks
        // like one it cannot read. Neither kept by the page's service worker nor
        // reachable is a missing network; the verdict comes before the error counts.
        var verdict = function(unreachable, text) {
            if (v.all[id] !== st || st.error) return;
            st.unreachable = unreachable;
            st.error = text;
        };
        var kept = typeof caches !== "undefined" ? caches.match(st.url).catch(function() { return null; })
                                                 : Promise.resolve(null);
        kept.then(function(hit) {
            if (hit) return verdict(false, told);
            return fetch(st.url, { method: "HEAD", cache: "no-store" }).then(function(r) {
                verdict(false, r.ok ? told : "the page's server has no such file (" + r.status + " for " + st.url + ")");
            }, function() {
                verdict(true, "it cannot be fetched: there is no network, and the video was not kept from an " +
                              "earlier visit");
            });
        });
    });
    if (st.byFrames) {
        var onFrame = function(now, meta) {
            if (!v.all[id]) return;
            st.frames++;
            st.mediaTime = meta.mediaTime;
            el.requestVideoFrameCallback(onFrame);
        };
        el.requestVideoFrameCallback(onFrame);
    }
    el.src = st.url;
    document.body.appendChild(el);
    v.all[id] = st;
    return id;
});

EM_JS(void, webVideoClose, (int id), {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    delete Module.gameVideos.all[id];
    document.removeEventListener("visibilitychange", st.onVisibility);
    window.removeEventListener("gamecoveredchange", st.onVisibility);
    st.playing = false;
    st.el.pause();
    st.el.removeAttribute("src");
    st.el.load();
    st.el.remove();
    if (st.blob) URL.revokeObjectURL(st.url);
});

// 0 loading, 1 can play, 2 ended, -1 failed.
EM_JS(int, webVideoState, (int id), {
    var st = Module.gameVideos.all[id];
    if (!st) return -1;
    if (st.error) return -1;
    if (st.ended) return 2;
    return st.ready ? 1 : 0;
});

// 1 when the clip failed because it could not be fetched (no network).
EM_JS(int, webVideoUnreachable, (int id), {
    var st = Module.gameVideos.all[id];
    return st && st.unreachable ? 1 : 0;
});

EM_JS(int, webVideoWidth, (int id), { return Module.gameVideos.all[id].el.videoWidth; });
EM_JS(int, webVideoHeight, (int id), { return Module.gameVideos.all[id].el.videoHeight; });
EM_JS(double, webVideoTime, (int id), { return Module.gameVideos.all[id].el.currentTime; });
EM_JS(double, webVideoDuration, (int id), {
    var d = Module.gameVideos.all[id].el.duration;
    return isFinite(d) ? d : 0;
});

// The error (or, with `refused` set, why the sound was refused) into a buffer of `size` bytes.
EM_JS(void, webVideoText, (int id, int refused, char* out, int size), {
    var st = Module.gameVideos.all[id];
    stringToUTF8(st ? (refused ? st.refused : st.error) : "", out, size);
});

// Plays (a hidden or covered page's video starts when the page is shown); a browser that refuses
// sound without a user's gesture gets the video muted.
EM_JS(void, webVideoPlay, (int id), {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    st.playing = true;
    if (document.hidden || Module.screenCovered) {
        st.hiddenPause = true;
        return;
    }
    st.start();
});

EM_JS(void, webVideoPause, (int id), {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    st.playing = false;
    st.hiddenPause = false;
    st.el.pause();
});

// Volume 0 mutes: some phones' browsers ignore an element's volume, none its muting.
// A browser may pause a video that was started muted when its sound comes on
// without a user's gesture: it then goes on muted.
EM_JS(void, webVideoSetVolume, (int id, double volume), {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    var el = st.el;
    var wasPaused = el.paused;
    el.volume = Math.min(1, Math.max(0, volume));
    el.muted = volume <= 0 || !!st.refused;
    if (st.playing && !wasPaused && el.paused && !el.ended)
        st.playMuted("NotAllowedError: the browser paused it when its sound came on");
});

// Copies the element's picture into `out` (w x h words 0xAARRGGBB) when it has a
// picture not copied yet, or always with `always`. Returns the picture's media time,
// or -1 when nothing was copied.
EM_JS(double, webVideoCopy, (int id, unsigned* out, int w, int h, int always), {
    var st = Module.gameVideos.all[id];
    if (!st || st.el.readyState < 2) return -1;
    var el = st.el;
    if (st.byFrames && st.frames === 0 && el.currentTime > 0.3) st.byFrames = false;
    var fresh = st.byFrames ? st.frames !== st.copiedFrames : el.currentTime !== st.copiedTime;
    if (!always && !fresh) return -1;
    var t0 = performance.now();
    if (!st.ctx) {
        st.canvas = document.createElement("canvas");
        st.canvas.width = w;
        st.canvas.height = h;
        st.ctx = st.canvas.getContext("2d", { alpha: false, willReadFrequently: true });
    }
    st.ctx.drawImage(el, 0, 0, w, h);
    var rgba = new Uint32Array(st.ctx.getImageData(0, 0, w, h).data.buffer);
    var bgra = HEAPU32.subarray(out >> 2, (out >> 2) + w * h);
    for (var i = 0; i < rgba.length; i++) {
        var p = rgba[i];
        bgra[i] = (p & 0xff00ff00) | ((p & 0xff) << 16) | ((p >>> 16) & 0xff);
    }
    var f = Module.gameVideos.figures;
    var ms = performance.now() - t0;
    f.copies++;
    f.copyMs += ms;
    f.maxCopyMs = Math.max(f.maxCopyMs, ms);
    if (st.pictures++ === 0) f.firstPictures.push({ opened: st.openedAt, shown: performance.now() });
    st.copiedFrames = st.frames;
    st.copiedTime = el.currentTime;
    return st.byFrames && st.frames > 0 ? st.mediaTime : el.currentTime;
});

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
