// The page around the show: the title picture until the first press, which starts Web Audio
// (browsers allow sound only after one) and then the show; the canvas; the page's words; the
// controls. window.qfPage is what the show calls (js/library_quarterframe.js) and what the
// tests read.
'use strict';

(function () {
  const WIDTH = 320, HEIGHT = 200, RATE = 44100;
  const canvas = document.getElementById('screen');
  const context2d = canvas.getContext('2d');
  const image = context2d.createImageData(WIDTH, HEIGHT);
  const message = document.getElementById('message');
  const consoleBox = document.getElementById('console');
  const stage = document.getElementById('stage');
  const muteButton = document.getElementById('mute');

  const page = {
    state: 'loading',     // loading, waiting, starting, running, ended
    exitStatus: null,
    frame: null,          // what the canvas shows: pass, tick, musicTime, part, hashes
    framesShown: 0,
    loadedAt: null,       // performance.now() of the program's readiness
    startedAt: null,      // of the press that started the show
    firstFrameAt: null,   // of the first frame of the show on the canvas
    partStarts: [],       // per part: when its first frame went on the canvas, and the sound
    passTimes: [],        // per part: passes and their milliseconds, between two yields
    consoleText: '',
    errorText: '',
    audioState: 'none',   // the audio context's state, or none
  };
  window.qfPage = page;

  page.showFrame = function (pixels) {
    image.data.set(pixels);
    context2d.putImageData(image, 0, 0);
  };

  page.frameShown = function (record) {
    const now = performance.now();
    const previous = page.frame;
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

  page.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  };

  page.closeAudio = function () {
    const audio = Module.qfAudio;
    if (!audio || audio.context.state === 'closed') return;
    audio.node.port.postMessage({ stop: true });
    audio.node.disconnect();
    audio.context.close().then(() => { page.audioState = audio.context.state; });
  };

  function showTitle() {
    const pointer = Module._qfTitlePicture();
    page.showFrame(HEAPU8.subarray(pointer, pointer + WIDTH * HEIGHT * 4));
  }

  // Web Audio at the mixer's rate through our worklet, or nothing: the show then runs on
  // "No Sound", still on the music's timing.
  async function startAudio() {
    if (!window.AudioContext || !window.AudioWorkletNode) return null;
    try {
      const context = new AudioContext({ sampleRate: RATE, latencyHint: 'interactive' });
      await context.audioWorklet.addModule('quarterframe-audio.js');
      const node = new AudioWorkletNode(context, 'quarterframe-output',
                                        { numberOfInputs: 0, outputChannelCount: [2] });
      node.connect(context.destination);
      await context.resume();
      if (context.state !== 'running') { context.close(); return null; }
      const audio = { context: context, node: node,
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

  async function start(event) {
    if (page.state !== 'waiting' || (event && event.key === 'PrintScreen')) return;
    page.state = 'starting';
    page.startedAt = performance.now();
    if (event) event.preventDefault();
    removeEventListener('keydown', start, true);
    removeEventListener('pointerdown', start, true);
    message.textContent = '';
    // A silent show (asked for, or on the tests' virtual clock) leaves the sound off.
    const params = new URLSearchParams(location.search);
    const silent = params.has('nosound') || params.has('clock');
    Module.qfAudio = silent ? null : await startAudio();
    muteButton.disabled = !Module.qfAudio;
    page.state = 'running';
    Module.callMain(viewerArguments(params));
  }

  // The viewer's extras, as the desktop's switches: ?loop starts the show again at its end,
  // ?part=N (1..8, or a part's name) starts it at that part.
  function viewerArguments(params) {
    const args = [];
    if (params.has('loop')) args.push('-loop');
    if (params.has('part')) args.push('-part', params.get('part'));
    return args;
  }

  // Print Screen (never a key that ends the show) downloads the picture on the canvas, 1280×960
  // with crisp pixels: each of the 320×200 a block of 4 columns and 4 or 5 rows, as the
  // desktop's screenshots. Named with the time since the show's first frame. Taken on the key's
  // release: some systems deliver no press of it.
  const SHOT_WIDTH = 1280, SHOT_HEIGHT = 960;
  page.screenshots = [];  // name and the 320×200 RGBA source of each, for the tests
  function showTimeName() {
    const ms = page.firstFrameAt === null ? 0 : Math.floor(performance.now() - page.firstFrameAt);
    const pad = (n, width) => String(n).padStart(width, '0');
    return 'quarterframe-' + Math.floor(ms / 60000) + 'm' + pad(Math.floor(ms / 1000) % 60, 2) +
           '.' + pad(ms % 1000, 3) + 's.png';
  }
  function saveScreenshot() {
    const source = context2d.getImageData(0, 0, WIDTH, HEIGHT).data;
    const shot = new ImageData(SHOT_WIDTH, SHOT_HEIGHT);
    const pixels = new Uint32Array(shot.data.buffer), from = new Uint32Array(source.buffer);
    for (let y = 0; y < SHOT_HEIGHT; y++) {
      const row = Math.floor(y * HEIGHT / SHOT_HEIGHT) * WIDTH;
      for (let x = 0; x < SHOT_WIDTH; x++) pixels[y * SHOT_WIDTH + x] = from[row + (x >> 2)];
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
    if (event.key !== 'PrintScreen' || page.state === 'loading') return;
    event.preventDefault();
    saveScreenshot();
  }, true);

  // A button keeps no focus: the show's keys must not press it too.
  muteButton.addEventListener('click', (event) => {
    event.stopPropagation();
    event.currentTarget.blur();
    page.closeAudio();
    muteButton.disabled = true;
  });
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    event.stopPropagation();
    event.currentTarget.blur();
    page.toggleFullscreen();
  });

  window.Module = {
    qfPage: page,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: function () {
      page.loadedAt = performance.now();
      showTitle();
    page.state = 'waiting';
      message.textContent = 'click or press a key to start';
      addEventListener('keydown', start, true);
      addEventListener('pointerdown', start, true);
    },
  };

  page.showEnded = function (status) {
    page.exitStatus = status;
    page.state = 'ended';
    document.body.classList.remove('running');
    document.body.classList.add('ended');
    message.textContent = status === 0 ? 'The show has ended.' : 'The show stopped with an error.';
    page.closeAudio();
  };
})();
