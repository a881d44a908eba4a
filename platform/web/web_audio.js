// Browser side of the audio backend. Browsers start every AudioContext suspended until a user
// gesture, and only some events count as one (touchend and click do; touchstart does not on
// most phones): the contexts OpenAL made are resumed on those. While the page is hidden they are
// suspended, so a phone in a pocket plays nothing.
mergeInto(LibraryManager.library, {
  rd_web_audio_install__deps: ['$AL'],
  rd_web_audio_install: function () {
    var contexts = function () {
      var list = [];
      for (var id in AL.contexts) {
        if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
      }
      return list;
    };
    var state = { pagePaused: false, gestures: 0 };
    var resumeAll = function () {
      if (state.pagePaused) return;
      contexts().forEach(function (ctx) {
        if (ctx.state === 'suspended') ctx.resume().catch(function () {});
      });
    };
    var onGesture = function () {
      state.gestures++;
      resumeAll();
    };
    ['touchend', 'click', 'keydown'].forEach(function (type) {
      document.addEventListener(type, onGesture, true);
    });
    window.rdAudio = {
      // "running", "suspended", "closed", or "none" without a sound device.
      state: function () {
        var list = contexts();
        return list.length ? list[0].state : 'none';
      },
      gestures: function () { return state.gestures; },
      setPaused: function (paused) {
        state.pagePaused = paused;
        contexts().forEach(function (ctx) {
          if (paused && ctx.state === 'running') ctx.suspend().catch(function () {});
        });
        if (!paused && state.gestures > 0) resumeAll();
      },
    };
  },

  rd_web_audio_set_paused: function (paused) {
    if (window.rdAudio) window.rdAudio.setPaused(!!paused);
  },
});
