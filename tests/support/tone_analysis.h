// SPDX-License-Identifier: GPL-2.0-or-later
// Spectra of rendered sound for the tests: a Blackman-Harris window (side
// lobes below -92 dB), a radix-2 FFT, and the window's response at any one
// frequency for measuring a tone's own pitch and level.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace spectrum {

inline std::vector<double> Windowed(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    std::vector<double> out(n);
    const double pi = std::numbers::pi;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2 * pi * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        out[i] = w * samples[i];
    }
    return out;
}

// Magnitudes of bins 0 .. n/2 of the windowed samples; n must be a power of two.
inline std::vector<double> Magnitudes(const std::vector<double>& windowed) {
    const std::size_t n = windowed.size();
    std::vector<std::complex<double>> a(windowed.begin(), windowed.end());
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
    std::vector<double> out(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) out[k] = std::abs(a[k]);
    return out;
}

// The windowed samples' response at one frequency (hertz).
inline double MagnitudeAt(const std::vector<double>& windowed, double hertz, int rate) {
    const double step = 2 * std::numbers::pi * hertz / rate;
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < windowed.size(); ++i)
        sum += windowed[i] * std::polar(1.0, -step * static_cast<double>(i));
    return std::abs(sum);
}

// The frequency of the strongest response within +-width hertz of a guess,
// by golden-section search (the window's main lobe has one peak).
inline double PeakNear(const std::vector<double>& windowed, double guess, double width, int rate) {
    double low = guess - width, high = guess + width;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = high - g * (high - low), b = low + g * (high - low);
    double fa = MagnitudeAt(windowed, a, rate), fb = MagnitudeAt(windowed, b, rate);
    while (high - low > 1e-4) {
        if (fa < fb) {
            low = a;
            a = b;
            fa = fb;
            b = low + g * (high - low);
            fb = MagnitudeAt(windowed, b, rate);
        } else {
            high = b;
            b = a;
            fb = fa;
            a = high - g * (high - low);
            fa = MagnitudeAt(windowed, a, rate);
        }
    }
    return (low + high) / 2;
}

inline double Decibels(double ratio) { return 20 * std::log10(ratio); }

}  // namespace spectrum
