// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker in Web Audio: the speaker module (speaker.wasm, the
// window's band-limited synthesis and small-speaker filter) renders each
// quantum on the audio thread. A row of tones starts a little behind its
// call (the lead), so that the next tone of the row, which the page's timers
// deliver a few milliseconds late, joins it without a gap. Tells the page
// when it has been silent for a second, so the page can suspend the context.
// processorOptions: module (the speaker module's bytes), amplitude (the
// plateaus' level), filter (the small-speaker filter on or off).
const LeadSeconds = 0.015;
const Quantum = 128;

class DrumvallorSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { module, amplitude, filter } = options.processorOptions;
    const imports = { wasi_snapshot_preview1: { proc_exit() { throw new Error('speaker module ended'); } } };
    this.synth = new WebAssembly.Instance(new WebAssembly.Module(module), imports).exports;
    this.synth._initialize();
    this.synth.speaker_open(sampleRate, filter ? 1 : 0);
    this.samples = new Float32Array(this.synth.memory.buffer, this.synth.speaker_block(), Quantum);
    this.amplitude = amplitude;
    this.lead = Math.round(LeadSeconds * sampleRate);
    this.quiet = 0;
    this.port.onmessage = (event) => {
      const [divisor, samples, follows] = event.data;
      this.synth.speaker_tone(divisor, samples, follows ? 1 : 0, this.lead);
      this.quiet = 0;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let done = 0; done < out.length; done += Quantum) {
      this.synth.speaker_render();
      if (this.samples.buffer !== this.synth.memory.buffer) {
        this.samples = new Float32Array(this.synth.memory.buffer, this.synth.speaker_block(), Quantum);
      }
      const run = Math.min(Quantum, out.length - done);
      for (let i = 0; i < run; ++i) out[done + i] = this.samples[i] * this.amplitude;
    }
    if (this.synth.speaker_quiet()) {
      this.quiet += out.length;
      if (this.quiet >= sampleRate && this.quiet - out.length < sampleRate) this.port.postMessage('idle');
    }
    return true;
  }
}

registerProcessor('drmvl-speaker', DrumvallorSpeaker);
