// The page's side of the browser build's video player (engine/video/VideoPlayer.web.cpp):
// the page's own <video> element decodes a clip, and its pictures are copied into the
// game's memory. Every element is kept in Module.gameVideos.all by a number;
// Module.gameVideos.figures counts the picture copies, their cost and when each clip
// showed its first picture (page clock), for the browser test.
mergeInto(LibraryManager.library, {
  webVideoOpen__deps: ['$FS'],
  webVideoOpen: function (path, type) {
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
    var url = blob ? URL.createObjectURL(new Blob([bytes], { type: UTF8ToString(type) })) : servedAt;
    var st = { el: el, url: url, blob: blob,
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
  },

  webVideoClose: function (id) {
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
  },

  // 0 loading, 1 can play, 2 ended, -1 failed.
  webVideoState: function (id) {
    var st = Module.gameVideos.all[id];
    if (!st) return -1;
    if (st.error) return -1;
    if (st.ended) return 2;
    return st.ready ? 1 : 0;
  },

  // 1 when the clip failed because it could not be fetched (no network).
  webVideoUnreachable: function (id) {
    var st = Module.gameVideos.all[id];
    return st && st.unreachable ? 1 : 0;
  },

  webVideoWidth: function (id) {
    return Module.gameVideos.all[id].el.videoWidth;
  },
  webVideoHeight: function (id) {
    return Module.gameVideos.all[id].el.videoHeight;
  },
  webVideoTime: function (id) {
    return Module.gameVideos.all[id].el.currentTime;
  },
  webVideoDuration: function (id) {
    var d = Module.gameVideos.all[id].el.duration;
    return isFinite(d) ? d : 0;
  },

  // The error (or, with `refused` set, why the sound was refused) into a buffer of `size` bytes.
  webVideoText: function (id, refused, out, size) {
    var st = Module.gameVideos.all[id];
    stringToUTF8(st ? (refused ? st.refused : st.error) : "", out, size);
  },

  // Plays (a hidden or covered page's video starts when the page is shown); a browser that refuses
  // sound without a user's gesture gets the video muted.
  webVideoPlay: function (id) {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    st.playing = true;
    if (document.hidden || Module.screenCovered) {
      st.hiddenPause = true;
      return;
    }
    st.start();
  },

  webVideoPause: function (id) {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    st.playing = false;
    st.hiddenPause = false;
    st.el.pause();
  },

  // Volume 0 mutes: some phones' browsers ignore an element's volume, none its muting.
  // A browser may pause a video that was started muted when its sound comes on
  // without a user's gesture: it then goes on muted.
  webVideoSetVolume: function (id, volume) {
    var st = Module.gameVideos.all[id];
    if (!st) return;
    var el = st.el;
    var wasPaused = el.paused;
    el.volume = Math.min(1, Math.max(0, volume));
    el.muted = volume <= 0 || !!st.refused;
    if (st.playing && !wasPaused && el.paused && !el.ended)
      st.playMuted("NotAllowedError: the browser paused it when its sound came on");
  },

  // Copies the element's picture into `out` (w x h words 0xAARRGGBB) when it has a
  // picture not copied yet, or always with `always`. Returns the picture's media time,
  // or -1 when nothing was copied.
  webVideoCopy: function (id, out, w, h, always) {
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
  },
});
