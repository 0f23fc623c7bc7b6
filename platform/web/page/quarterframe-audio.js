// The audio thread's end of the show's sound: plays the blocks the show queues, in order, and
// tells the page how many frames it has played and holds at which moment of the context's
// clock.
'use strict';

const REPORT_EVERY = 4;  // render quanta between two reports

class QuarterframeOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;  // frames of blocks[0] already played
    this.played = 0;
    this.running = false;
    this.quanta = 0;
    this.port.onmessage = (event) => {
      if (event.data.start) {
        this.running = true;
        this.played = 0;
      } else if (event.data.stop) {
        this.running = false;
        this.blocks = [];
      } else {
        this.blocks.push(event.data);
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    if (this.running && this.quanta++ % REPORT_EVERY === 0) {
      let buffered = -this.offset;
      for (const block of this.blocks) buffered += block.left.length;
      this.port.postMessage({ played: this.played, buffered: buffered, time: currentTime });
    }
    let written = 0;
    while (written < frames && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(frames - written, block.left.length - this.offset);
      out[0].set(block.left.subarray(this.offset, this.offset + n), written);
      if (out.length > 1) out[1].set(block.right.subarray(this.offset, this.offset + n), written);
      written += n;
      this.offset += n;
      if (this.offset === block.left.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    this.played += written;
    return true;
  }
}

registerProcessor('quarterframe-output', QuarterframeOutput);
