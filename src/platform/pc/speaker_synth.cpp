// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <numbers>

namespace {

constexpr int Reach = SpeakerSynth::StepReach;
constexpr int Width = 2 * Reach;   // samples one step touches
constexpr int Phases = 512;        // table rows per sample of edge time
constexpr int RingSize = 4 * Reach;
constexpr std::int64_t RingMask = RingSize - 1;
static_assert((RingSize & (RingSize - 1)) == 0 && RingSize > 2 * Reach + 1);

// The step's band: a windowed sinc that passes up to about 0.42 of the
// sample rate and is at least 80 dB down from half the sample rate on, so
// harmonics above that fold back no louder than that.
constexpr double Cutoff = 0.46;    // cycles per sample
constexpr double KaiserBeta = 8.6;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < 1e-17 * sum) break;
    }
    return sum;
}

double Kernel(double x) {
    if (std::abs(x) >= Reach) return 0;
    static const double windowScale = BesselI0(KaiserBeta);
    const double r = x / Reach;
    const double window = BesselI0(KaiserBeta * std::sqrt(1 - r * r)) / windowScale;
    const double arg = 2 * Cutoff * x;
    const double sinc = arg == 0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    return 2 * Cutoff * sinc * window;
}

// residue[q][m]: the band-limited step minus the ideal one, at the sample m
// places after the first one the step touches, for an edge q / Phases of a
// sample after a whole sample.
struct ResidueTable {
    std::vector<std::array<float, Width>> rows;

    ResidueTable() : rows(Phases + 1) {
        // The step, integrated finely from its start.
        constexpr int Fine = Phases * 8;
        const int points = Width * Fine + 1;
        std::vector<double> step(static_cast<std::size_t>(points));
        double sum = 0, previous = Kernel(-Reach);
        step[0] = 0;
        for (int i = 1; i < points; ++i) {
            const double value = Kernel(-Reach + static_cast<double>(i) / Fine);
            sum += (previous + value) / (2.0 * Fine);
            previous = value;
            step[static_cast<std::size_t>(i)] = sum;
        }
        const double total = sum;
        auto stepAt = [&](double x) {  // x in [-Reach, Reach], on the fine grid
            const long i = std::lround((x + Reach) * Fine);
            return step[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(points - 1)))] / total;
        };
        for (int q = 0; q <= Phases; ++q) {
            for (int m = 0; m < Width; ++m) {
                const double x = -Reach + 1 - static_cast<double>(q) / Phases + m;
                // An edge counts in the ideal wave from the first whole sample
                // after it: the columns from Reach on, in every row alike, so
                // the rows run on without a jump for interpolating between them.
                const double ideal = m >= Reach ? 1.0 : 0.0;
                rows[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)] =
                    static_cast<float>(x <= -Reach || x >= Reach ? 0.0 : stepAt(x) - ideal);
            }
        }
    }
};

// Built on first use; a thread that needs it while another builds it waits.
const ResidueTable& Residues() {
    static const ResidueTable table;
    return table;
}

// The build started ahead, off the caller's thread; its end is awaited at exit.
std::future<void>& AheadOfUse() {
    static std::future<void> building;
    return building;
}

constexpr double HighPassHertz = 120.0;
constexpr double LowPassHertz = 4800.0;

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate, bool speakerFilter)
    : rate_(sampleRate > 0 ? sampleRate : 44100), filter_(speakerFilter), ring_(RingSize, 0.0) {
    // Butterworth sections by the bilinear transform with the corner prewarped.
    const double pi = std::numbers::pi;
    {
        const double k = std::tan(pi * HighPassHertz / rate_);
        sections_.push_back(Section{1 / (1 + k), -1 / (1 + k), 0, (k - 1) / (k + 1), 0});
    }
    auto biquad = [&](double hertz, double q, bool high) {
        const double w = 2 * pi * hertz / rate_;
        const double cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double b0 = (high ? (1 + cosw) : (1 - cosw)) / 2;
        const double b1 = high ? -(1 + cosw) : (1 - cosw);
        sections_.push_back(Section{b0 / a0, b1 / a0, b0 / a0, -2 * cosw / a0, (1 - alpha) / a0});
    };
    biquad(HighPassHertz, 1.0, true);
    biquad(LowPassHertz, std::numbers::sqrt2 / 2, false);
}

void SpeakerSynth::PrepareTables() {
    std::future<void>& building = AheadOfUse();
    if (!building.valid()) building = std::async(std::launch::async, [] { Residues(); });
}

std::int64_t SpeakerSynth::QueueEnd() const {
    if (!queue_.empty()) return queue_.back().start + queue_.back().command.samples;
    return active_ ? end_ : 0;
}

std::int64_t SpeakerSynth::Queue(const ToneCommand& command) {
    const std::int64_t end = std::max(QueueEnd(), lastEnd_);
    const std::int64_t start = std::max(end, generated_);
    if (command.samples > 0) {
        queue_.push_back(Scheduled{command, start});
        lastEnd_ = start + command.samples;
    }
    return start - end;
}

void SpeakerSynth::QueueAt(std::int64_t position, const ToneCommand& command) {
    if (command.samples <= 0) return;
    const std::int64_t start = std::max({position, QueueEnd(), generated_});
    queue_.push_back(Scheduled{command, start});
    lastEnd_ = start + command.samples;
}

bool SpeakerSynth::Quiet() const { return !active_ && queue_.empty() && output_ > lastStep_; }

void SpeakerSynth::Edge(double time, double height) {
    const double whole = std::floor(time);
    const double position = (time - whole) * Phases;
    const int q = std::min(static_cast<int>(position), Phases - 1);
    const auto weight = static_cast<float>(position - q);
    const auto& rows = Residues().rows;
    const auto& r0 = rows[static_cast<std::size_t>(q)];
    const auto& r1 = rows[static_cast<std::size_t>(q) + 1];
    const std::int64_t first = static_cast<std::int64_t>(whole) - Reach + 1;
    const auto h = static_cast<float>(height);
    for (int m = 0; m < Width; ++m) {
        const float residue = r0[static_cast<std::size_t>(m)] +
                              weight * (r1[static_cast<std::size_t>(m)] - r0[static_cast<std::size_t>(m)]);
        ring_[static_cast<std::size_t>((first + m) & RingMask)] += h * residue;
    }
    lastStep_ = first + Width - 1;
}

void SpeakerSynth::StartCommand(const Scheduled& next) {
    const double start = static_cast<double>(next.start);
    const int divisor = next.command.divisor;
    // A tone above half the sample rate cannot be drawn: it is silence.
    const bool sounds = divisor > 0 && SpeakerFrequency(divisor) < rate_ / 2.0;
    if (!sounds) {
        if (level_ != 0) Edge(start, -level_);
        level_ = 0;
        divisor_ = 0;
    } else {
        const double half = divisor * static_cast<double>(rate_) / (2 * SpeakerClock);
        if (level_ == 0) {
            Edge(start, 1.0);
            level_ = 1;
            nextEdge_ = start + half;
        } else if (divisor != divisor_) {
            // The counter takes the new divisor without restarting the wave.
            nextEdge_ = start + (nextEdge_ - start) / halfPeriod_ * half;
        }
        halfPeriod_ = half;
        divisor_ = divisor;
    }
    active_ = true;
    end_ = next.start + next.command.samples;
}

// Places the steps due before sample k, then k's level in the ideal wave.
void SpeakerSynth::Generate() {
    const std::int64_t k = generated_;
    const double now = static_cast<double>(k);
    for (;;) {
        if (active_) {
            if (level_ != 0 && nextEdge_ < now && nextEdge_ < static_cast<double>(end_)) {
                Edge(nextEdge_, -2 * level_);
                level_ = -level_;
                nextEdge_ += halfPeriod_;
                continue;
            }
            if (end_ >= k) break;
            active_ = false;
            if (!queue_.empty() && queue_.front().start == end_) continue;  // joins on
            if (level_ != 0) Edge(static_cast<double>(end_), -level_);
            level_ = 0;
            divisor_ = 0;
            continue;
        }
        if (queue_.empty() || queue_.front().start >= k) break;
        const Scheduled next = queue_.front();
        queue_.pop_front();
        StartCommand(next);
    }
    ring_[static_cast<std::size_t>(k & RingMask)] += level_;
    ++generated_;
}

double SpeakerSynth::Next() {
    while (generated_ <= output_ + Reach) Generate();
    double& slot = ring_[static_cast<std::size_t>(output_ & RingMask)];
    const double value = slot;
    slot = 0;
    ++output_;
    return value;
}

void SpeakerSynth::Render(float* out, int count) {
    for (int i = 0; i < count; ++i) {
        double value = Next();
        if (filter_)
            for (Section& section : sections_) value = section.Run(value);
        out[i] = static_cast<float>(value);
    }
    // A filter left to die away in silence would end in denormals.
    if (filter_ && Quiet()) {
        bool settled = true;
        for (const Section& section : sections_)
            settled = settled && std::abs(section.z1) < 1e-12 && std::abs(section.z2) < 1e-12;
        if (settled)
            for (Section& section : sections_) section.z1 = section.z2 = 0;
    }
}

void SpeakerSynth::Render(std::int16_t* out, int count, int amplitude) {
    const double scale = std::clamp(amplitude, 0, 32767);
    float block[256];
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, 256);
        Render(block, n);
        for (int i = 0; i < n; ++i) {
            const double value = std::round(block[i] * scale);
            out[done + i] = static_cast<std::int16_t>(std::clamp(value, -32767.0, 32767.0));
        }
        done += n;
    }
}
