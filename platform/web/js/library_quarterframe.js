// The page's side of the browser platform (web_js.h): the canvas, the page's words, the
// options of its address and Web Audio. The page (page/quarterframe-page.js) sets up
// Module.qfPage before the program loads, and Module.qfAudio on the first press.
mergeInto(LibraryManager.library, {
  qf_js_option: function (name) {
    var params = new URLSearchParams(location.search);
    var key = UTF8ToString(name);
    if (!params.has(key)) return -1;
    var value = params.get(key);
    return value === '' ? 1 : (parseInt(value, 10) | 0);
  },

  qf_js_show_frame: function (rgba, width, height) {
    Module.qfPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4));
  },

  qf_js_frame_shown: function (pass, tick, musicTime, partIndex, partTick, frameHash, dacHash) {
    Module.qfPage.frameShown({
      pass: pass, tick: tick, musicTime: musicTime, partIndex: partIndex, partTick: partTick,
      frameHash: UTF8ToString(frameHash), dacHash: UTF8ToString(dacHash),
    });
  },

  qf_js_passes_timed: function (partIndex, passes, ms) {
    Module.qfPage.passesTimed(partIndex, passes, ms);
  },

  qf_js_wait_for_display_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { wakeUp(); });
    });
  },

  qf_js_let_page_paint: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { setTimeout(wakeUp, 0); });
    });
  },

  qf_js_set_mode: function (mode13h) { Module.qfPage.setMode(mode13h !== 0); },

  qf_js_console_write: function (text, length, toErrorStream) {
    Module.qfPage.consoleWrite(UTF8ToString(text, length), toErrorStream !== 0);
  },

  qf_js_show_ended: function (status) { Module.qfPage.showEnded(status); },

  qf_js_toggle_fullscreen: function () { Module.qfPage.toggleFullscreen(); },

  qf_js_audio_rate: function () {
    var audio = Module.qfAudio;
    return audio && audio.context.state === 'running' ? audio.context.sampleRate : 0;
  },

  qf_js_audio_open: function (channels) {
    var audio = Module.qfAudio;
    if (!audio || audio.context.state !== 'running') return 0;
    audio.channels = channels;
    audio.queued = 0;
    audio.positionStarts = [];
    audio.node.port.postMessage({ start: true });
    return 1;
  },

  qf_js_audio_queue: function (samples, frames, channels) {
    var audio = Module.qfAudio;
    var left = new Float32Array(frames), right = new Float32Array(frames);
    var base = samples >> 1, scale = 1 / 32768;
    for (var i = 0; i < frames; i++) {
      left[i] = HEAP16[base + i * channels] * scale;
      right[i] = HEAP16[base + i * channels + channels - 1] * scale;
    }
    audio.queued += frames;
    audio.node.port.postMessage({ left: left, right: right }, [left.buffer, right.buffer]);
  },

  qf_js_audio_frames_played: function () { return Module.qfAudio.framesPlayed(); },

  qf_js_audio_latency_frames: function () { return Module.qfAudio.latencyFrames(); },

  qf_js_audio_position_starts: function (position, frame) {
    var audio = Module.qfAudio;
    if (audio && audio.positionStarts) audio.positionStarts.push({ position: position, frame: frame });
  },

  // A context paused (a hidden tab, a call) is waited for; only a closed one is gone.
  qf_js_audio_lost: function () { return qfSound.lost(Module.qfAudio) ? 1 : 0; },

  // Why the browser's sound did not start, into text (size bytes), or 0 when it did not fail.
  qf_js_audio_failure: function (text, size) {
    if (!qfSound.failure) return 0;
    stringToUTF8(qfSound.failure, text, size);
    return 1;
  },

  qf_js_audio_close: function () { Module.qfPage.closeAudio(); },
});
