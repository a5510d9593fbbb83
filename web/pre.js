// Runs inside the module before the game starts (linked with --pre-js by cmake/Web.cmake).
// The user data folder lives on IndexedDB: loaded before main, copied back after every save
// (engine/platform/WebStorage asks for the copy), and once more when the tab is hidden or closed.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The page is the program's display (without one it would play a headless demo).
  ENV['DISPLAY'] = 'browser';
  // Paths::DataDir() is $XDG_DATA_HOME/emberfield: /data is the IndexedDB mount.
  ENV['XDG_DATA_HOME'] = '/data';
  // The line-breaking data subset packaged by cmake/Web.cmake.
  ENV['ICU_DATA'] = '/icu';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('emberfield-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('emberfield: could not read the saves from IndexedDB:', err);
    removeRunDependency('emberfield-saves');
  });
});

Module['efPersistCount'] = 0;
(function () {
  var running = false, again = false;
  function done(err) {
    if (err) console.error('emberfield: could not write the saves to IndexedDB:', err);
    else Module['efPersistCount']++;
    if (again) { again = false; FS.syncfs(false, done); } else running = false;
  }
  // A copy asked for while one runs starts again when it ends, so the last save always lands.
  Module['efPersist'] = function () {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, done);
  };
  Module['efPersistIdle'] = function () { return !running; };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && runtimeInitialized) Module['efPersist']();
    });
  }
})();
