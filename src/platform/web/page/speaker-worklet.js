// The PC speaker in Web Audio: a square wave of 1,193,182 Hz over the timer
// divisor of each command, for the command's number of samples, the phase
// carried from one command to the next. A row of tones starts a little
// behind its call (the lead), so that the next tone of the row, which the
// page's timers deliver a few milliseconds late, joins it without a gap.
// Tells the page when it has been silent for a second, so the page can
// suspend the audio context.
const LeadSeconds = 0.015;

class DrumvallorSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.queue = [];
    this.phase = 0;
    this.amplitude = options.processorOptions.amplitude;
    this.quiet = 0;
    this.port.onmessage = (event) => {
      const [divisor, samples, follows] = event.data;
      if (this.queue.length === 0 && !follows) this.queue.push({ divisor: 0, samples: Math.round(LeadSeconds * sampleRate) });
      this.queue.push({ divisor, samples });
      this.quiet = 0;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let done = 0;
    while (done < out.length) {
      if (this.queue.length === 0) {
        out.fill(0, done);
        this.quiet += out.length - done;
        break;
      }
      const command = this.queue[0];
      const run = Math.min(command.samples, out.length - done);
      if (command.divisor === 0) {
        out.fill(0, done, done + run);
      } else {
        const step = 1193182 / command.divisor / sampleRate;
        for (let i = 0; i < run; ++i) {
          out[done + i] = this.phase < 0.5 ? this.amplitude : -this.amplitude;
          this.phase += step;
          this.phase -= Math.floor(this.phase);
        }
      }
      done += run;
      command.samples -= run;
      if (command.samples <= 0) this.queue.shift();
    }
    if (this.queue.length === 0 && this.quiet >= sampleRate && this.quiet - out.length < sampleRate) {
      this.port.postMessage('idle');
    }
    return true;
  }
}

registerProcessor('drmvl-speaker', DrumvallorSpeaker);
