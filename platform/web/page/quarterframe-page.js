// The page around the show: the title picture until the first press, which starts Web Audio
// (browsers allow sound only after one) and then the show; the canvas; the page's words; the
// controls; Play again after the end; the service worker that keeps the page for offline
// visits. window.qfPage is what the show calls (js/library_quarterframe.js) and what the tests
// read.
'use strict';

(function () {
  // The options of the page's address, read here once; the show reads its own from the same
  // address (platform/web/web_options.cpp).
  function readOptions() {
    const params = new URLSearchParams(location.search);
    return {
      // A silent show (asked for, or on the tests' virtual clock) leaves the sound off.
      silent: params.has('nosound') || params.has('clock'),
      viewerArguments: viewerArguments(params),
      refusal: refusedNumber(params),
    };
  }

  // The viewer's extras, as the desktop's switches: ?loop starts the show again at its end,
  // ?part=N (1..8, or a part's name) starts it at that part. A repeated ?part= takes the last,
  // as a repeated -part does.
  function viewerArguments(params) {
    const args = [];
    if (params.has('loop')) args.push('-loop');
    if (params.has('part')) args.push('-part', params.getAll('part').pop());
    return args;
  }

  // The tests' numbers, as the capture program's frames job takes them: a clock of 0 (or of
  // what is no number) would hold the show at tick 0 for good. What is wrong, in one line, or
  // null.
  const NUMBER_OPTIONS = [  // name, lowest, highest, what it is
    ['clock', 1, 1000000, 'thousandths of a clock tick a pass'],
    ['last', 1, 2147483647, 'the pass to stop after'],
  ];
  function refusedNumber(params) {
    for (const [name, low, high, what] of NUMBER_OPTIONS) {
      for (const value of params.getAll(name)) {
        const number = /^[0-9]+$/.test(value) ? Number(value) : NaN;
        if (!(number >= low && number <= high))
          return '?' + name + '=' + value + ' is refused: ' + what + ', a whole number from ' +
                 low + ' to ' + high;
      }
    }
    return null;
  }
  const options = readOptions();

  const CONTROLS_SHOWN_MS = 4000;  // after a tap or a move of the pointer
  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d');
  let image = null;
  const message = document.getElementById('message');
  const consoleBox = document.getElementById('console');
  const stage = document.getElementById('stage');
  const controls = document.getElementById('controls');
  const muteButton = document.getElementById('mute');
  const endButton = document.getElementById('end');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const progress = document.getElementById('progress');
  const progressText = document.getElementById('progress-text');
  // What a single-file page carries in itself (quarterframe-single.html): the program's bytes
  // and the sound worklet's source, where the page beside its files fetches them.
  const inline = window.qfInline || null;

  const page = {
    state: 'loading',     // loading, waiting, starting, running, ended, failed
    exitStatus: null,
    runs: 0,              // shows started
    endFrames: [],        // per run: what the canvas showed when it ended
    frame: null,          // what the canvas shows: pass, tick, musicTime, part, hashes
    framesShown: 0,
    loadedAt: null,       // performance.now() of the program's readiness
    startedAt: null,      // of the press that started the show
    firstFrameAt: null,   // of the first frame of the show on the canvas
    partStarts: [],       // per part: when its first frame went on the canvas, and the sound
    passTimes: [],        // per part: passes and their milliseconds, between two yields
    consoleText: '',
    errorText: '',
    loadError: null,      // why the program could not be loaded
    refusal: null,        // why the address's options were refused
    loaded: { bytes: 0, total: null },  // of the program, while it downloads
    refetched: false,     // the program did not compile once and was fetched anew
    muted: false,         // the visitor's Mute, kept across Play again
    audioState: 'none',   // the audio context's state, or none
    wakeLock: 'none',     // none, held, released, refused
    offline: 'none',      // the service worker: none, installing, ready, unsupported
    stale: false,         // a new build's worker took over while the show ran
    format: null,         // the picture's size and the mixing rate, from the program
  };
  window.qfPage = page;

  page.showFrame = function (pixels) {
    image.data.set(pixels);
    context2d.putImageData(image, 0, 0);
  };

  page.frameShown = function (record) {
    const now = performance.now();
    const previous = page.frame;
    // What the speakers had played when the frame went on the canvas: picture against music.
    const audio = Module.qfAudio;
    record.heardFrames = audio ? audio.framesPlayed() - audio.latencyFrames() : null;
    page.frame = record;
    page.framesShown++;
    if (page.firstFrameAt === null) page.firstFrameAt = now;
    if (record.partIndex >= 0 && (!previous || previous.partIndex !== record.partIndex))
      notePartStart(record, now);
  };

  // How far the picture's change of part is from the sound's: the sound heard at the moment
  // the part's first frame goes on the canvas, after the frame at which its position began.
  function notePartStart(record, now) {
    const entry = { part: record.partIndex, pass: record.pass, musicTime: record.musicTime,
                    time: now, audioLeadMs: null };
    const audio = Module.qfAudio;
    if (audio && audio.positionStarts) {
      const position = record.musicTime >> 6;
      const start = audio.positionStarts.find((s) => s.position === position);
      if (start) {
        const heard = audio.framesPlayed() - audio.latencyFrames();
        entry.audioLeadMs = (heard - start.frame) * 1000 / audio.context.sampleRate;
      }
    }
    page.partStarts.push(entry);
  }

  page.passesTimed = function (partIndex, passes, ms) {
    if (partIndex < 0 || passes <= 0) return;
    const entry = page.passTimes[partIndex] || (page.passTimes[partIndex] = { passes: 0, ms: 0 });
    entry.passes += passes;
    entry.ms += ms;
  };

  page.setMode = function (mode13h) {
    if (mode13h) {
      document.body.classList.add('running');
      message.textContent = '';
    }
  };

  page.consoleWrite = function (text, toErrorStream) {
    if (toErrorStream) page.errorText += text; else page.consoleText += text;
    if (toErrorStream) consoleBox.classList.add('errors');
    consoleBox.textContent = terminalLines(page.consoleText + page.errorText).slice(-12).join('\n');
    (toErrorStream ? console.error : console.log)(text.replace(/\n$/, ''));
  };

  // What a terminal shows of the text: a carriage return starts its line again.
  function terminalLines(text) {
    return text.split('\n').map((line) => line.slice(line.lastIndexOf('\r') + 1));
  }

  // Fullscreen where the browser has it, in its standard or its older WebKit form; where it
  // has neither (an iPhone) there is no button for it.
  const canFullscreen = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  if (!canFullscreen) fullscreenButton.hidden = true;
  page.toggleFullscreen = function () {
    if (!canFullscreen) return;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
      Promise.resolve(request.call(stage)).catch(() => {});
    }
  };

  // Mute silences the music and keeps the sound output: the show stays on its timing and
  // Unmute brings the music back in step, and a mute is never an output that went away.
  function applyMute() {
    const audio = Module.qfAudio;
    if (audio) audio.gain.gain.value = page.muted ? 0 : 1;
    muteButton.textContent = page.muted ? 'Unmute' : 'Mute';
  }

  page.closeAudio = function () {
    const audio = Module.qfAudio;
    if (!audio || audio.context.state === 'closed') return;
    audio.node.port.postMessage({ stop: true });
    audio.node.disconnect();
    audio.context.close().then(() => { page.audioState = audio.context.state; });
  };

  function showTitle() {
    const pointer = Module._qfTitlePicture();
    const f = page.format;
    page.showFrame(HEAPU8.subarray(pointer, pointer + f.width * f.height * 4));
  }

  // The sound worklet's file, or for a single-file page its source as a data address: a blob
  // address made by a page opened from a file has an opaque origin, and a worklet refuses it.
  function workletAddress() {
    if (!inline) return 'quarterframe-audio.js';
    return 'data:text/javascript;charset=utf-8,' + encodeURIComponent(inline.worklet);
  }

  // Web Audio at the mixer's rate through our worklet, or nothing: the show then runs on
  // "No Sound", still on the music's timing.
  async function startAudio() {
    if (!window.AudioContext || !window.AudioWorkletNode) return null;
    try {
      const context = new AudioContext({ sampleRate: page.format.rate, latencyHint: 'interactive' });
      await context.audioWorklet.addModule(workletAddress());
      const node = new AudioWorkletNode(context, 'quarterframe-output',
                                        { numberOfInputs: 0, outputChannelCount: [2] });
      const gain = new GainNode(context);
      node.connect(gain).connect(context.destination);
      await context.resume();
      if (context.state !== 'running') { context.close(); return null; }
      const audio = { context: context, node: node, gain: gain,
                      report: { played: 0, buffered: 0, time: 0 }, positionStarts: [] };
      node.port.onmessage = (event) => { audio.report = event.data; };
      // Played by now: the last report, and since then at the context's rate, but never more
      // than the worklet held then. A report grows old while the show keeps the thread (it
      // arrives only at the next yield), and an old one must not run ahead of the sound.
      audio.framesPlayed = function () {
        const since = Math.max(0, context.currentTime - audio.report.time) * context.sampleRate;
        return audio.report.played + Math.min(since, audio.report.buffered);
      };
      audio.latencyFrames = function () {
        return ((context.baseLatency || 0) + (context.outputLatency || 0)) * context.sampleRate;
      };
      context.onstatechange = () => { page.audioState = context.state; };
      page.audioState = context.state;
      return audio;
    } catch (error) {
      console.warn('No Web Audio: ' + error);
      return null;
    }
  }

  // The first press starts the show; after its end Play again, Enter or a tap on the picture
  // starts it again from its start.
  async function start(event) {
    if (page.state !== 'waiting' && page.state !== 'ended') return;
    if (event) event.preventDefault();
    if (page.stale) { location.reload(); return; }  // a new build has taken over
    page.state = 'starting';
    page.startedAt = performance.now();
    page.runs++;
    page.frame = null;
    page.firstFrameAt = null;
    page.partStarts = [];
    page.passTimes = [];
    document.body.classList.remove('ended');
    consoleBox.classList.remove('errors');
    page.consoleText = page.errorText = '';
    consoleBox.textContent = '';
    message.textContent = '';
    Module.qfAudio = options.silent ? null : await startAudio();
    muteButton.disabled = !Module.qfAudio;
    applyMute();
    page.state = 'running';
    holdWakeLock();
    runShow(options.viewerArguments);
  }

  // The program's run with these arguments after its name, each handed over in UTF-8 and
  // ended by a NUL in memory the program frees.
  function runShow(args) {
    const bytes = new TextEncoder().encode(args.map((arg) => arg + '\0').join(''));
    const at = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    Module._qfRunShow(at, bytes.length);
  }

  // Print Screen (never a key that ends the show) downloads the picture on the canvas, 1600×1200
  // with crisp pixels: each of the 320×200 a block of 5 columns and 6 rows, as the
  // desktop's screenshots. Named with the time since the show's first frame. Taken on the key's
  // release: some systems deliver no press of it.
  const SHOT_WIDTH = 1600, SHOT_HEIGHT = 1200;
  page.screenshots = [];  // name and the 320×200 RGBA source of each, for the tests
  function showTimeName() {
    const ms = page.firstFrameAt === null ? 0 : Math.floor(performance.now() - page.firstFrameAt);
    const pad = (n, width) => String(n).padStart(width, '0');
    return 'quarterframe-' + Math.floor(ms / 60000) + 'm' + pad(Math.floor(ms / 1000) % 60, 2) +
           '.' + pad(ms % 1000, 3) + 's.png';
  }
  function saveScreenshot() {
    const WIDTH = page.format.width, HEIGHT = page.format.height;
    const source = context2d.getImageData(0, 0, WIDTH, HEIGHT).data;
    const shot = new ImageData(SHOT_WIDTH, SHOT_HEIGHT);
    const pixels = new Uint32Array(shot.data.buffer), from = new Uint32Array(source.buffer);
    for (let y = 0; y < SHOT_HEIGHT; y++) {
      const row = Math.floor(y * HEIGHT / SHOT_HEIGHT) * WIDTH;
      for (let x = 0; x < SHOT_WIDTH; x++) pixels[y * SHOT_WIDTH + x] = from[row + Math.floor(x * WIDTH / SHOT_WIDTH)];
    }
    const big = document.createElement('canvas');
    big.width = SHOT_WIDTH;
    big.height = SHOT_HEIGHT;
    big.getContext('2d').putImageData(shot, 0, 0);
    const name = showTimeName();
    page.screenshots.push({ name: name, source: source });
    big.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  }
  addEventListener('keyup', (event) => {
    if (event.key !== 'PrintScreen' || !page.format) return;
    event.preventDefault();
    saveScreenshot();
  }, true);

  function onKeyBeforeShow(event) {
    if (event.key === 'PrintScreen') return;  // a screenshot, never a start
    if (page.state === 'waiting' || (page.state === 'ended' && isEnter(event) && !event.repeat))
      start(event);
  }

  function isEnter(event) { return event.code === 'Enter' || event.code === 'NumpadEnter'; }

  function onPress(event) {
    // This listener hears a press before any button does: a press on a button is the button's
    // (its click), never one on the picture, or Play again would start two runs.
    if (event.target instanceof Element && event.target.closest('button')) return;
    if (page.state === 'waiting') {
      start(event);
    } else if (page.state === 'running') {
      // A tap shows the controls for a while; it never ends the show.
      if (event.pointerType === 'touch') showControls();
    } else if (page.state === 'ended' && stage.contains(event.target)) {
      start(event);
    }
  }

  let controlsTimer = null;
  function showControls() {
    controls.classList.add('shown');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(() => controls.classList.remove('shown'), CONTROLS_SHOWN_MS);
  }

  // A button keeps no focus, and its press goes no further: the show's keys must not press it
  // too, and a tap on it is not a tap on the picture.
  function button(element, action) {
    element.addEventListener('pointerdown', (event) => event.stopPropagation());
    element.addEventListener('click', (event) => {
      event.stopPropagation();
      event.currentTarget.blur();
      action();
    });
  }
  button(muteButton, () => {
    page.muted = !page.muted;
    applyMute();
  });
  button(fullscreenButton, () => page.toggleFullscreen());
  button(endButton, () => { if (page.state === 'running') Module._qfEndShow(); });
  button(againButton, () => start(null));
  addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse' && page.state === 'running') showControls();
  });

  // A hidden tab gets no display frames, so the picture stops; the music stops with it and
  // both go on together when the tab is back. The screen stays awake only while the show runs
  // in sight.
  document.addEventListener('visibilitychange', () => {
    const audio = Module.qfAudio;
    const hidden = document.visibilityState === 'hidden';
    if (audio && page.state === 'running' && audio.context.state !== 'closed') {
      audio.paused = true;
      (hidden ? audio.context.suspend() : audio.context.resume())
        .then(() => { if (!hidden) audio.paused = false; }, () => {});
    }
    if (!hidden && page.state === 'running') holdWakeLock();
  });

  let wakeLock = null;
  async function holdWakeLock() {
    if (!navigator.wakeLock || wakeLock) return;
    try {
      const lock = await navigator.wakeLock.request('screen');
      if (page.state !== 'running') { lock.release(); return; }
      wakeLock = lock;
      page.wakeLock = 'held';
      // The browser lets it go when the tab is hidden.
      lock.addEventListener('release', () => {
        if (wakeLock === lock) wakeLock = null;
        page.wakeLock = 'released';
      });
    } catch (error) {
      page.wakeLock = 'refused';
    }
  }
  function releaseWakeLock() {
    if (wakeLock) wakeLock.release();
    wakeLock = null;
    page.wakeLock = page.wakeLock === 'none' ? 'none' : 'released';
  }

  // The page cannot show: one line says why, and nothing starts.
  function stopWith(line) {
    if (page.state === 'failed') return;
    page.state = 'failed';
    document.body.classList.remove('loading');
    document.body.classList.add('failed');
    message.textContent = line;
  }

  // The page could not get its program: one line says so and why.
  function failed(why) {
    if (page.state === 'failed') return;
    page.loadError = why;
    stopWith('The page could not load its program: ' + why);
  }

  // Opened from a file, the browser lets the page fetch nothing beside it: the line points to
  // the page that carries its program in itself, and to the server.
  function failedAsFile() {
    page.loadError = 'opened from a file';
    stopWith('Opened from a file, the page cannot fetch its program');
    const link = document.createElement('a');
    link.href = 'quarterframe-single.html' + location.search;
    link.textContent = 'quarterframe-single.html';
    message.append(': open ', link, ' beside it, or serve this folder (scripts/web.sh serve)');
  }

  const PROGRAM_FILE = 'quarterframe.wasm';
  const MEGABYTE = 1 << 20;

  function showProgress() {
    const { bytes, total } = page.loaded;
    if (total) {
      progress.max = total;
      progress.value = bytes;
    }
    const megabytes = (n) => (n / MEGABYTE).toFixed(1);
    progressText.textContent = 'Loading the program: ' + megabytes(bytes) +
                               (total ? ' of ' + megabytes(total) : '') + ' MB';
  }

  // The program's bytes, counted on the progress bar as they come. The total is the response's
  // length where the server says it and sends the file as it is.
  async function download(init) {
    let response;
    try {
      response = await fetch(PROGRAM_FILE, init);
    } catch (error) {
      if (location.protocol === 'file:') return null;
      throw new Error(PROGRAM_FILE + ' could not be fetched (' + error.message + ')');
    }
    if (!response.ok) {
      throw new Error(PROGRAM_FILE + ': HTTP ' + response.status +
                      (response.statusText ? ' ' + response.statusText : ''));
    }
    const length = Number(response.headers.get('Content-Length'));
    const encoded = response.headers.has('Content-Encoding');
    page.loaded = { bytes: 0, total: length > 0 && !encoded ? length : null };
    showProgress();
    if (!response.body) return response.arrayBuffer();
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      page.loaded.bytes += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(page.loaded.bytes);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // A program kept broken (a cut download the browser or an older service worker kept) is
  // dropped with the whole kept page and fetched once more from the server itself; the worker
  // then keeps the page again, checked.
  async function dropKeptPage() {
    if (window.caches) {
      const names = await caches.keys();
      await Promise.all(names.filter((name) => name.startsWith('quarterframe-'))
                             .map((name) => caches.delete(name)));
    }
    page.refetched = true;
    return download({ cache: 'reload' });
  }

  function decodeInline(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The program's bytes fetched and compiled here, so that a missing or broken file says why.
  async function loadProgram(imports) {
    const compile = async (bytes) => {
      try {
        return await WebAssembly.instantiate(bytes, imports);
      } catch (error) {
        throw new Error(PROGRAM_FILE + ' does not compile (' + error.message + ')');
      }
    };
    if (inline) return compile(decodeInline(inline.program));
    const bytes = await download({});
    if (bytes === null) return null;
    try {
      return await compile(bytes);
    } catch (error) {
      const again = await dropKeptPage();
      if (again === null) throw error;
      const result = await compile(again);
      if (navigator.serviceWorker && navigator.serviceWorker.controller)
        navigator.serviceWorker.controller.postMessage('refill');
      return result;
    }
  }

  // What starts the show, as the visitor's device has it: a finger where the main pointer is
  // a coarse one (a phone, a tablet), a click or a key elsewhere. The pointer's kind, not
  // whether the browser has touch events: a laptop with a touch screen has them too, and its
  // visitor holds a mouse and a keyboard.
  const coarsePointer = matchMedia('(pointer: coarse)');
  function startLine() {
    return coarsePointer.matches ? 'tap to start' : 'click or press a key to start';
  }
  coarsePointer.addEventListener('change', () => {
    if (page.state === 'waiting') message.textContent = startLine();
  });

  window.Module = {
    qfPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm: function (imports, receive) {
      loadProgram(imports).then((result) => {
        if (result) receive(result.instance, result.module);
        else failedAsFile();
      }, (error) => failed(error.message));
      return {};
    },
    onAbort: (what) => failed(String(what)),
    onRuntimeInitialized: function () {
      if (page.state === 'failed') return;
      page.format = { width: Module._qfScreenWidth(), height: Module._qfScreenHeight(),
                      rate: Module._qfMixingRate() };
      canvas.width = page.format.width;
      canvas.height = page.format.height;
      image = context2d.createImageData(page.format.width, page.format.height);
      page.loadedAt = performance.now();
      showTitle();
      page.state = 'waiting';
      document.body.classList.remove('loading');
      message.textContent = startLine();
    },
  };
  if (options.refusal) {
    page.refusal = options.refusal;
    stopWith(options.refusal);
  }
  addEventListener('keydown', onKeyBeforeShow, true);
  addEventListener('pointerdown', onPress, true);
  // An error of a script element reaches the window only on its way down.
  addEventListener('error', (event) => {
    if (event.target && event.target.id === 'program') failed('quarterframe.js could not be fetched');
  }, true);

  page.showEnded = function (status) {
    page.exitStatus = status;
    page.state = 'ended';
    page.endFrames.push(page.frame);
    document.body.classList.remove('running');
    document.body.classList.add('ended');
    message.textContent = status === 0 ? 'The show has ended.' : 'The show stopped with an error.';
    page.closeAudio();
    releaseWakeLock();
  };

  // The service worker keeps the page for visits without the server. A new build's worker
  // takes over at once; a page that did not start its show yet reloads to be all of the new
  // build, one whose show runs does so at Play again.
  if ('serviceWorker' in navigator && !inline) {
    const hadController = !!navigator.serviceWorker.controller;
    page.offline = 'installing';
    navigator.serviceWorker.register('quarterframe-sw.js').then(
      () => navigator.serviceWorker.ready.then(() => { page.offline = 'ready'; }),
      (error) => { page.offline = 'unsupported'; console.warn('No offline page: ' + error); });
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!hadController) return;
      if (page.state === 'running' || page.state === 'starting') page.stale = true;
      else location.reload();
    });
  } else {
    page.offline = 'unsupported';
  }
})();
