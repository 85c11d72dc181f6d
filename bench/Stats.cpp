/*
 * Reduces a set of samples to one figure, by sorting for a middle or ranked value and by a single
 * scan for the largest.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

namespace bench {

double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // With 101 samples and 0.99 the rank is ceil(99.99) = 100, the second largest; fraction 0
    // gives rank 0, which the clamp lifts to the smallest.
    const auto nRank = static_cast<std::size_t>(std::ceil(fraction * double(samples.size())));
    return samples[std::clamp<std::size_t>(nRank, 1, samples.size()) - 1];
}

double Max(const std::vector<double>& samples)
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

}  // namespace bench
