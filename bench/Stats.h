#pragma once
// Order statistics of a sample set. Each takes the samples by value and sorts its copy; an
// empty set gives 0.
#include <vector>

namespace bench {

double Median(std::vector<double> samples);
// Nearest rank: the smallest sample that at least `fraction` of all samples do not exceed.
double Percentile(std::vector<double> samples, double fraction);
double Max(const std::vector<double>& samples);

}  // namespace bench
