// SPDX-License-Identifier: GPL-2.0-or-later
// What the speaker plays, written to a WAV file (mono, 16-bit PCM): every
// command rendered where it falls on the machine clock, so silences between
// sounds are kept as they passed. On the headless machine's virtual clock the
// file is the same on every run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/pc/speaker.h"
#include "platform/pc/speaker_synth.h"

class AudioOut {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Amplitude = 8000;  // the wave's plateaus; the filter's peaks stay far from clipping

    AudioOut() = default;
    ~AudioOut() { Close(); }
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Starts the file; clockOrigin is the machine-clock time of its first
    // sample. False, said on standard error, when the file cannot be made.
    bool Open(const std::string& path, bool speakerFilter, double clockOrigin);
    // A command as the speaker sends it to its sink.
    void Take(const ToneCommand& command);
    // Renders what is still queued and completes the file.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    void RenderUntil(std::int64_t position);
    void WriteHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::optional<SpeakerSynth> synth_;
    double origin_ = 0;
    std::uint32_t dataBytes_ = 0;
    std::uint32_t headerBytes_ = 0;  // data size the header last said
    bool full_ = false;
};
