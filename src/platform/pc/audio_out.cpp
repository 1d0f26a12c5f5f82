// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/audio_out.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/pc/files.h"

namespace {

// A WAV file's sizes are 32-bit: a recording stops short of that.
constexpr std::uint32_t MostDataBytes = 0xFFFFFFFFu - 64;
// Long enough for the speaker filter's ringing after the last step.
constexpr double TailSeconds = 0.05;

// Writes the low byte first, as WAV requires, and moves the caller's pointer past what it wrote:
// 0x1234 becomes 34 12.
void Put16(unsigned char*& p, unsigned value) {
    *p++ = static_cast<unsigned char>(value & 0xFF);
    *p++ = static_cast<unsigned char>((value >> 8) & 0xFF);
}
void Put32(unsigned char*& p, std::uint32_t value) {
    Put16(p, value & 0xFFFF);
    Put16(p, value >> 16);
}

}  // namespace

bool AudioOut::Open(const std::string& path, bool speakerFilter, double clockOrigin) {
    // Completes any recording still open before its synthesizer and counters are reused.
    Close();
    file_ = OpenOutputFile(path);
    if (file_ == nullptr) {
        std::fprintf(stderr, "drmvl: cannot write the sound to %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    path_ = path;
    synth_.emplace(SampleRate, speakerFilter);
    origin_ = clockOrigin;
    dataBytes_ = headerBytes_ = 0;
    full_ = false;
    // Written now with a data size of 0, to hold the place of the 44 bytes in front of the
    // samples.
    WriteHeader();
    return true;
}

void AudioOut::WriteHeader() {
    unsigned char header[44];
    unsigned char* p = header;
    std::memcpy(p, "RIFF", 4);
    p += 4;
    // The size leaves out the tag and the size field themselves: 44 header bytes less 8 is 36,
    // plus the samples.
    Put32(p, 36 + dataBytes_);
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    Put32(p, 16);
    Put16(p, 1);  // PCM
    Put16(p, 1);  // mono
    Put32(p, SampleRate);
    // Bytes per second: 44100 samples of two bytes each, 88200.
    Put32(p, SampleRate * 2);
    Put16(p, 2);
    Put16(p, 16);
    std::memcpy(p, "data", 4);
    p += 4;
    Put32(p, dataBytes_);
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, file_);
    // A rewrite in mid-recording returns to where the samples go on. On the first call the
    // position was 0, and the file simply stays just behind the header.
    if (here > 0) std::fseek(file_, here, SEEK_SET);
    headerBytes_ = dataBytes_;
}

void AudioOut::RenderUntil(std::int64_t position) {
    std::int16_t block[4096];
    unsigned char bytes[sizeof block];
    while (!full_ && synth_->Position() < position) {
        // Works in blocks of at most 4096: 10000 samples are rendered as 4096, 4096 and 1808.
        const int n = static_cast<int>(std::min<std::int64_t>(position - synth_->Position(), 4096));
        synth_->Render(block, n, Amplitude);
        for (int i = 0; i < n; ++i) {  // little-endian, whatever the host
            const auto u = static_cast<std::uint16_t>(block[i]);
            bytes[2 * i] = static_cast<unsigned char>(u & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(u >> 8);
        }
        const auto size = static_cast<std::uint32_t>(2 * n);
        if (dataBytes_ + size > MostDataBytes) {
            std::fprintf(stderr, "drmvl: %s is as long as a WAV file can be; the rest is not written\n",
                         path_.c_str());
            full_ = true;
            break;
        }
        std::fwrite(bytes, 1, size, file_);
        dataBytes_ += size;
    }
    // Keep the header near the truth, so a run that is killed leaves a playable file.
    if (dataBytes_ - headerBytes_ >= SampleRate * 2u) WriteHeader();
}

void AudioOut::Take(const ToneCommand& command) {
    if (file_ == nullptr || command.samples <= 0) return;
    // Such a command joins the end of the queue, so its start time is not consulted.
    if (command.follows) {
        synth_->Queue(command);
        return;
    }
    // Clock time becomes a sample number: 2.5 s after the origin is sample 110250. Rounding avoids
    // landing one sample early when the product falls just below a whole number.
    const auto position = static_cast<std::int64_t>(std::llround((command.start - origin_) * SampleRate));
    // Everything before it is rendered, so it can start exactly there.
    RenderUntil(position - SpeakerSynth::StepReach - 1);
    synth_->QueueAt(position, command);
}

void AudioOut::Close() {
    if (file_ == nullptr) return;
    // The tail adds 0.05 x 44100 = 2205 samples after the last queued sound.
    RenderUntil(synth_->QueueEnd() + static_cast<std::int64_t>(TailSeconds * SampleRate));
    // The header is refreshed only now and then while recording, so the final size has to be
    // written before closing.
    WriteHeader();
    if (std::fclose(file_) != 0)
        std::fprintf(stderr, "drmvl: writing %s failed: %s\n", path_.c_str(), std::strerror(errno));
    // A null file marks the recording as closed, so a second Close, such as the destructor's, does
    // nothing and Take ignores further commands.
    file_ = nullptr;
    synth_.reset();
}
