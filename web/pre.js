// Runs before the game's C++ starts. The saves' folder (the game's data folder under
// $HOME) lives in the browser's IndexedDB: it is read before the game starts and
// written back after every file written or renamed there.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dataRoot = '/home/web_user/.local/share';
  FS.mkdirTree(dataRoot);
  FS.mount(IDBFS, {}, dataRoot);
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('Saves could not be read from the browser storage: ' + err);
    removeRunDependency('saves');
  });

  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Saves could not be written to the browser storage: ' + err);
      if (Module.onSavesSynced) Module.onSavesSynced(err);
      if (again) { again = false; persist(); }
    });
  }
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
