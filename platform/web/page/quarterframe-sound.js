// The page's sound: Web Audio at the mixer's rate through our worklet (quarterframe-audio.js)
// and a gain node for Mute, made on the visitor's press, and everything that browsers differ in around it:
// - Safari allows sound only from inside a press, and may keep it back even then: the context
//   is made and resumed in the press itself, and every press resumes it again until it runs.
// - Firefox with no sound output never settles resume(): a start that has not run within
//   START_LIMIT_MS is given up, and the show plays on "No Sound", saying why.
// - A context closes once: a second close() is refused (Firefox says so on the console).
// - A call or a screen lock "interrupts" the context: the show waits for its sound (picture and
//   music pause together, as in a hidden tab) and a click or tap goes on with both.
// - WebKit reports an outputLatency of 0: the latency is then estimated from how far the
//   context's clock wanders about the page's (latencyEstimate).
// window.qfSound is what quarterframe-page.js calls.
'use strict';

(function () {
  const START_LIMIT_MS = 3000;
  const RESUME_LIMIT_MS = 1000;
  const SETTLING_SECONDS = 0.5;  // of the context's clock
  const LATENCY_SAMPLE_SECONDS = 1;
  const BURSTS_ON_THE_WAY = 1.5;  // from one to two, by turns

  // Whether the context is paused for a reason of its own: the show waits for it then.
  function waiting(audio) {
    const state = audio.context.state;
    return !audio.paused && !audio.closed && state !== 'running' && state !== 'closed';
  }

  // The sound's moments against the page's: an output takes the context's sound in bursts, so
  // the context's clock runs ahead of the page's by a burst just after one and level with it
  // just before the next; an output takes a burst when it holds one more, so from one to two
  // bursts are on their way to the speakers, one and a half in the mean. Measured over a second
  // once the output has settled (its first moments run slow while it starts), and kept from
  // then on: what is heard steps back once, in the show's first seconds, and never later.
  function latencyEstimate(audio) {
    const clock = audio.clock;
    const context = audio.context;
    if (clock.estimate !== null || context.state !== 'running') return clock.estimate || 0;
    const lead = context.currentTime - performance.now() / 1000;
    if (context.currentTime >= SETTLING_SECONDS) {
      clock.low = Math.min(clock.low, lead);
      clock.high = Math.max(clock.high, lead);
    }
    if (context.currentTime >= SETTLING_SECONDS + LATENCY_SAMPLE_SECONDS)
      clock.estimate = BURSTS_ON_THE_WAY * (clock.high - clock.low);
    return clock.estimate || 0;
  }

  // The worklet (from workletAddress) on a context made in the press; resolves to the sound, or
  // to null with the reason in qfSound.failure once START_LIMIT_MS has passed without it running.
  function start(rate, workletAddress, onWaiting) {
    qfSound.failure = null;
    if (!window.AudioContext || !window.AudioWorkletNode) return Promise.resolve(null);
    let context;
    try {
      context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (error) {
      console.warn('No Web Audio: ' + error);
      return Promise.resolve(null);
    }
    const audio = { context: context, node: null, gain: null, paused: false, closed: false,
                    report: { played: 0, buffered: 0, time: 0 }, positionStarts: [],
                    clock: { low: Infinity, high: -Infinity, estimate: null },
                    onWaiting: onWaiting };
    qfSound.pending = audio;
    context.resume().catch(() => {});  // inside the press: Safari's condition for sound
    const ready = (async () => {
      await context.audioWorklet.addModule(workletAddress);
      audio.node = new AudioWorkletNode(context, 'quarterframe-output',
                                        { numberOfInputs: 0, outputChannelCount: [2] });
      audio.gain = new GainNode(context);
      audio.node.connect(audio.gain).connect(context.destination);
      audio.node.port.onmessage = (event) => { audio.report = event.data; };
      while (context.state !== 'running') {
        await new Promise((resolve) => context.addEventListener('statechange', resolve,
                                                                { once: true }));
      }
      return audio;
    })();
    const limit = new Promise((resolve) => setTimeout(resolve, START_LIMIT_MS, null));
    return Promise.race([ready, limit]).then((started) => {
      qfSound.pending = null;
      if (started) return finish(started);
      qfSound.failure = 'the browser did not start it within ' + START_LIMIT_MS / 1000 + ' s';
      close(audio);
      return null;
    }, (error) => {
      qfSound.pending = null;
      console.warn('No Web Audio: ' + error);
      close(audio);
      return null;
    });
  }

  function finish(audio) {
    const context = audio.context;
    // Played by now: the last report, and since then at the context's rate, but never more than
    // the worklet held then. A report grows old while the show keeps the thread (it arrives only
    // at the next yield), and an old one must not run ahead of the sound.
    audio.framesPlayed = function () {
      const since = Math.max(0, context.currentTime - audio.report.time) * context.sampleRate;
      return audio.report.played + Math.min(since, audio.report.buffered);
    };
    audio.latencyFrames = function () {
      const output = context.outputLatency || latencyEstimate(audio);
      return ((context.baseLatency || 0) + output) * context.sampleRate;
    };
    context.addEventListener('statechange', () => audio.onWaiting(waiting(audio)));
    return audio;
  }

  // Once: a closed context refuses another close(). Resolves when it is closed.
  function close(audio) {
    if (!audio || audio.closed) return Promise.resolve();
    audio.closed = true;
    if (audio.node) {
      audio.node.port.postMessage({ stop: true });
      audio.node.disconnect();
    }
    return audio.context.close().catch(() => {});
  }

  // Mute silences the music and keeps the output open, on its timing: a muted sound is never
  // one that went away, and Unmute brings the music back in step.
  function setMuted(audio, muted) {
    if (audio && audio.gain) audio.gain.gain.value = muted ? 0 : 1;
  }

  // A press: a start waiting for its sound, or a sound the browser stopped, is resumed in it.
  function resumeOnPress(audio) {
    const wanted = qfSound.pending || audio;
    if (wanted && !wanted.closed && wanted.context.state !== 'running' &&
        document.visibilityState === 'visible')
      wanted.context.resume().catch(() => {});
  }

  // A hidden page pauses the sound with the picture; back in sight both go on, or, when the
  // browser will not resume without a press within RESUME_LIMIT_MS, they wait for one.
  function setHidden(audio, hidden) {
    if (!audio || audio.closed) return;
    if (hidden) {
      audio.paused = true;
      audio.context.suspend().catch(() => {});
      return;
    }
    const back = audio.context.resume().catch(() => {});
    const limit = new Promise((resolve) => setTimeout(resolve, RESUME_LIMIT_MS));
    Promise.race([back, limit]).then(() => {
      audio.paused = false;
      audio.onWaiting(waiting(audio));
    });
  }

  // The show counts an output as gone only once it is closed; a paused one is waited for.
  function lost(audio) { return !audio || audio.closed || audio.context.state === 'closed'; }

  window.qfSound = { start: start, close: close, setMuted: setMuted, resumeOnPress: resumeOnPress,
                     setHidden: setHidden, lost: lost, waiting: waiting, failure: null,
                     pending: null };
})();
