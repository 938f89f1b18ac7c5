#pragma once
// Test helpers that look at a sound: the power spectrum of a stretch of samples (a radix-2 FFT
// under a Blackman-Harris window, whose side lobes lie 92 dB down) and how much of it lies away
// from a note's harmonics.

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace testing_support {

// Power of each bin 0 .. n/2 of the first n samples (n a power of two).
inline std::vector<double> powerSpectrum(const std::vector<float>& samples, std::size_t n) {
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double w = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
        x[i] = samples[i] * w;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
    std::vector<double> power(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i) power[i] = std::norm(x[i]);
    return power;
}

// Decibels of the power away from the harmonics of `hz` (more than `guardBins` from each) below
// the power of the fundamental.
inline double offHarmonicDb(const std::vector<float>& samples, float hz, float sampleRate, std::size_t n = 16384,
                            std::size_t guardBins = 6) {
    const std::vector<double> power = powerSpectrum(samples, n);
    const double binHz = sampleRate / static_cast<double>(n);
    double fundamental = 0.0, away = 0.0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        const double f = static_cast<double>(i) * binHz;
        const double harmonic = std::round(f / hz);
        const bool near = harmonic >= 1.0 && std::abs(f - harmonic * hz) <= static_cast<double>(guardBins) * binHz;
        if (near && harmonic == 1.0) fundamental += power[i];
        if (!near && f > 20.0) away += power[i];
    }
    return 10.0 * std::log10(std::max(away, 1e-30) / fundamental);
}

}  // namespace testing_support
