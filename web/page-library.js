// The page's side of the browser build's platform layer: the frame loop
// (engine/platform/FrameLoop.web.cpp) and the page itself (engine/platform/BrowserPage.web.cpp).
// Their other side is in web/pre.js (Module.setPageFullScreen, Module.pageFullScreen,
// Module.screenCovered, Module.syncSavesNow, Module.gameOpenElsewhere) and web/index.html
// (the notice).
mergeInto(LibraryManager.library, {
  // Running the frames ends main by a JavaScript exception, and the exception handling
  // of C++ calls on its way out resets the stack pointer to where main began: the
  // next wasm call (a frame, a touch, a sound callback) would reuse the memory of
  // the objects the game keeps on its stack. The page's start (web/pre.js) moves
  // the stack pointer back below them as soon as main has returned.
  keepGameStack: function () {
    Module.gameStackTop = stackSave();
  },

  // The frames run, for the page (and its test) to see the game go on or stand still.
  countFrame: function () {
    Module.gameFrames = (Module.gameFrames || 0) + 1;
  },

  // The time of the game's own frames (the wasm of one callback), for a page that asks:
  // with an object Module.frameStats, each frame adds 1 to its n and its time to its ms.
  // Without it a frame pays two JavaScript calls that read a property.
  frameStatsBegin: function () {
    return Module.frameStats ? performance.now() : 0;
  },

  frameStatsEnd: function (began) {
    var s = Module.frameStats;
    if (s && began) {
      s.n++;
      s.ms += performance.now() - began;
    }
  },

  pageRequestFullScreen: function (on) {
    if (Module.setPageFullScreen) Module.setPageFullScreen(!!on);
  },

  pageFullScreen: function () {
    return Module.pageFullScreen && Module.pageFullScreen() ? 1 : 0;
  },

  pageCovered: function () {
    return Module.screenCovered ? 1 : 0;
  },

  // The game is open in another tab of this browser (web/pre.js).
  pageOpenElsewhere: function () {
    return Module.gameOpenElsewhere ? 1 : 0;
  },

  pageVibrate: function (ms) {
    // Phones' browsers offer it (and may refuse before the first touch); desktop ones mostly not.
    if (!navigator.vibrate) return;
    try {
      navigator.vibrate(ms);
    } catch (e) {
      // refused: the game goes on without it
    }
  },

  pageTouchFirst: function () {
    return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },

  pageSyncSavesNow: function () {
    if (Module.syncSavesNow) Module.syncSavesNow();
  },

  pageListen: function () {
    // After SDL's own listeners (made with the window), so that its hidden event is queued first.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module._gamePageHidden();
    });
    window.addEventListener('pagehide', function () {
      Module._gamePageLeaving();
    });
  },
});
