// SPDX-License-Identifier: GPL-2.0-or-later
#include "band_limited_step.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace speaker_steps {

namespace {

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

}  // namespace

std::vector<ResidueRow> ComputeResidues() {
    std::vector<ResidueRow> rows(Phases + 1);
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
            const double ideal = m >= Reach ? 1.0 : 0.0;
            rows[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)] =
                static_cast<float>(x <= -Reach || x >= Reach ? 0.0 : stepAt(x) - ideal);
        }
    }
    return rows;
}

}  // namespace speaker_steps
