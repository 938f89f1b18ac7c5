/*
 * Computes the figures by which a set of battles is judged: an interval for a proportion, and
 * quantiles and the mean of a sample, with fixed results for empty input.
 */
#include "app/lab/Statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

Interval wilsonInterval(std::int64_t successes, std::int64_t trials, double z) {
    if (trials <= 0) return {0.0, 1.0};
    const double n = static_cast<double>(trials);
    // Keeping p within 0..1 keeps the term under the square root from going negative. 10 successes
    // in 10 trials give about 0.72..1.
    const double p = std::clamp(static_cast<double>(successes) / n, 0.0, 1.0);
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z / denominator * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double quantile(std::vector<double> sample, double q) {
    if (sample.empty()) return 0.0;
    std::sort(sample.begin(), sample.end());
    const double position = std::clamp(q, 0.0, 1.0) * static_cast<double>(sample.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sample.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sample[below] + (sample[above] - sample[below]) * fraction;
}

Quartiles quartiles(const std::vector<double>& sample) {
    return {quantile(sample, 0.25), quantile(sample, 0.5), quantile(sample, 0.75)};
}

double mean(const std::vector<double>& sample) {
    if (sample.empty()) return 0.0;
    return std::accumulate(sample.begin(), sample.end(), 0.0) / static_cast<double>(sample.size());
}

}  // namespace app
