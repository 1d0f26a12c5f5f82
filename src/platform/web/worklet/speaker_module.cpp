// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's synthesis for the page's audio worklet: the window's
// band-limited square wave and small-speaker filter, built into a module of
// its own that the worklet runs on the audio thread. A row of tones starts a
// lead after its call on the worklet's timeline; a tone that follows the one
// before is joined to it.
#include <cstdint>
#include <optional>

#include "platform/pc/speaker_synth.h"

namespace {

constexpr int Block = 128;  // a render quantum of Web Audio
std::optional<SpeakerSynth> synth;
float block[Block];

}  // namespace

extern "C" {

__attribute__((export_name("speaker_open"))) void speaker_open(int sampleRate, int speakerFilter) {
    synth.emplace(sampleRate, speakerFilter != 0);
}

// `lead`: samples of silence before a tone that starts a row.
__attribute__((export_name("speaker_tone"))) void speaker_tone(int divisor, double samples, int follows, int lead) {
    if (!synth) return;
    const ToneCommand command{divisor, static_cast<std::int64_t>(samples), 0, follows != 0};
    if (follows != 0)
        synth->Queue(command);
    else
        synth->QueueAt(synth->Position() + SpeakerSynth::StepReach + 1 + lead, command);
}

// The next render quantum, the plateaus at +-1; the samples are at speaker_block().
__attribute__((export_name("speaker_render"))) void speaker_render() {
    if (synth) synth->Render(block, Block);
}

__attribute__((export_name("speaker_block"))) float* speaker_block() { return block; }

__attribute__((export_name("speaker_quiet"))) int speaker_quiet() { return !synth || synth->Quiet() ? 1 : 0; }

}  // extern "C"
