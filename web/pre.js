// Runs before the game's C++ starts. The saves' folder (the game's data folder under
// $HOME) lives in the browser's IndexedDB: it is read before the game starts and
// written back after every file written or renamed there.
var Module = typeof Module !== 'undefined' ? Module : {};

// Starts the game. Its frame loop ends main by an exception that leaves the stack
// pointer where main began; it goes back below the game's objects at once, before
// any other wasm call can run (engine/platform/FrameLoop.web.cpp).
Module.startGame = function (args) {
  Module.gameStackTop = undefined;
  callMain(args);
  if (Module.gameStackTop !== undefined) stackRestore(Module.gameStackTop);
};
Module.preRun = Module.preRun || [];
// The assets served beside the page rather than packed into game.data (the intro
// videos: Module.gameServedFiles, from the build): each is an empty file in /assets that
// names its address (its hashed name, Module.gameFiles of web/index.html), so that the
// game finds it; the page's video element streams it from there
// (engine/video/VideoPlayer.web.cpp). A file written over it is read as usual.
Module.preRun.push(function () {
  (Module.gameServedFiles || []).forEach(function (name) {
    if (!name) return;
    var path = '/assets/' + name, slash = path.lastIndexOf('/');
    FS.mkdirTree(path.substring(0, slash));
    FS.writeFile(path, new Uint8Array(0));
    FS.lookupPath(path).node.servedAt = (Module.gameFiles || {})['assets/' + name] || 'assets/' + name;
  });
});
Module.preRun.push(function () {
  var dataRoot = '/home/web_user/.local/share';
  FS.mkdirTree(dataRoot);
  FS.mount(IDBFS, {}, dataRoot);
  // The copy starts once the C++ call that wrote has returned: a save is written to a
  // temporary file and renamed over the old one, and only the end result is copied.
  // One copy runs at a time, the first read included; a write during one queues
  // exactly one more, which copies everything written meanwhile.
  var syncing = true, again = false, queued = false, retried = false, timer = 0, persistAsked = false;
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('Saves could not be read from the browser storage: ' + err);
    syncing = false;
    removeRunDependency('saves');
    if (again) { again = false; persist(); }
  });

  // One tab holds the saves. The game in a second tab of the page plays, says it is
  // open elsewhere, and never copies its files back: it would put its record over the
  // first tab's (the lock is the browser's, let go when the first tab closes).
  var holdsSaves = true;
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('saves-lock');
    navigator.locks.request('topdown-shooter-saves', { ifAvailable: true }, function (lock) {
      if (!lock) {
        holdsSaves = false;
        Module.gameOpenElsewhere = true;
        showOpenElsewhere();
      }
      removeRunDependency('saves-lock');
      if (lock) return new Promise(function () {});  // held for the page's life
    });
  }
  function showOpenElsewhere() {
    var texts = {
      en: 'The game is open in another tab: progress made here is not saved',
      ru: 'Игра открыта в другой вкладке: прогресс здесь не сохраняется',
      es: 'El juego está abierto en otra pestaña: el progreso aquí no se guarda'
    };
    var code = 'en';
    try {
      code = String(Module.gameLanguage || localStorage.getItem('gameLanguage') || navigator.language || 'en');
    } catch (e) {
      // no storage for this page: English
    }
    code = code.slice(0, 2).toLowerCase();
    var note = document.createElement('div');
    note.id = 'open-elsewhere';
    note.textContent = texts[code] || texts.en;
    note.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:3;padding:0.4em;text-align:center;' +
      'background:rgba(120,0,0,0.85);color:#fff;font:16px sans-serif;pointer-events:none';
    (document.body || document.documentElement).appendChild(note);
  }

  function sync() {
    queued = false;
    if (!holdsSaves) return;
    // The first save asks the browser to keep the storage when space runs short
    // (it may say no, or ask the player; the saves are written either way).
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().then(function (kept) {
        if (!kept) console.log('The browser may clear the saves when its storage runs short');
      }, function () {});
    }
    clearTimeout(timer);
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && !retried) { retried = true; again = true; }  // a file went away while it was copied
      else if (err) console.error('Saves could not be written to the browser storage: ' + err);
      if (!err) retried = false;
      // Everything written so far is in the browser storage: no write came since this
      // copy began (it would have queued another). Said in the console, so that a
      // crash can be told apart from a loss (tools/crash/save_crash_trials.py).
      if (!err && !again && !queued) {
        console.log('Saves synced to the browser storage');
        if (Module.onSavesSynced) Module.onSavesSynced();
      }
      if (again) { again = false; persist(); }
    });
  }
  function persist() {
    if (!queued) { queued = true; timer = setTimeout(sync, 0); }
  }
  // A page being hidden or left may get no later turn: the copy starts now (the
  // game calls it once its save is written, engine/platform/BrowserPage.web.cpp).
  Module.syncSavesNow = function () { if (queued) sync(); };
  function underData(path) { return typeof path === 'string' && path.indexOf(dataRoot + '/') === 0; }
  var close = FS.close, rename = FS.rename;
  FS.close = function (stream) {
    var wrote = stream && (stream.flags & 3) !== 0 && underData(stream.path);
    var r = close.apply(this, arguments);
    if (wrote) persist();
    return r;
  };
  FS.rename = function (from, to) {
    var r = rename.apply(this, arguments);
    if (underData(to)) persist();
    return r;
  };
});

// Full screen is the page's (web/index.html), so that its notices show over the game.
// A browser grants it only within a short while of the player's tap or key: the game
// asks in the frame after the tap that chose it. Refusals are quiet: the game's
// display of the setting follows what the page really does.
(function () {
  var asked = null;  // the state asked for, until the browser has answered
  function now() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  // Phones let a page keep landscape only in full screen, and some not even then.
  Module.lockLandscape = function () {
    try {
      var o = screen.orientation;
      if (o && o.lock) o.lock('landscape').catch(function () {});
    } catch (e) { /* not offered here */ }
  };
  Module.setPageFullScreen = function (on) {
    if (on === now()) { asked = null; return; }
    var el = document.documentElement;
    var call = on ? (el.requestFullscreen || el.webkitRequestFullscreen) : (document.exitFullscreen || document.webkitExitFullscreen);
    if (!call) return;  // a browser without the Fullscreen API (iPhone Safari): the page stays as it is
    asked = on;
    var answered = function () { asked = null; };
    try {
      var p = on ? call.call(el, { navigationUI: 'hide' }) : call.call(document);
      if (p && p.then) p.then(function () { answered(); if (on) Module.lockLandscape(); }, answered);
      else answered();
    } catch (e) { answered(); }
  };
  Module.pageFullScreen = function () { return asked !== null ? asked : now(); };
})();
