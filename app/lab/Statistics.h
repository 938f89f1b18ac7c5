#pragma once
// Small statistics of the balance lab: the Wilson score interval of a win rate and the quartiles
// of a sample.

#include <cstdint>
#include <vector>

namespace app {

// The two-sided 95 % normal quantile.
inline constexpr double kZ95 = 1.959963984540054;

struct Interval {
    double low = 0.0;
    double high = 1.0;
};

// The Wilson score interval of a proportion of `successes` in `trials` (z = kZ95 by default):
// unlike the plain normal interval it stays inside 0..1 and is not empty at 0 or all successes.
// No trials give the whole range 0..1.
Interval wilsonInterval(std::int64_t successes, std::int64_t trials, double z = kZ95);

struct Quartiles {
    double q1 = 0.0;
    double median = 0.0;
    double q3 = 0.0;
};

// Quantile q (0..1) of the sample, interpolated linearly between order statistics (so the median
// of an even count is the mean of the middle two); 0 for an empty sample.
double quantile(std::vector<double> sample, double q);
Quartiles quartiles(const std::vector<double>& sample);

double mean(const std::vector<double>& sample);

}  // namespace app
