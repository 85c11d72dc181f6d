#pragma once
// The figures a bench program hands to the table that make bench prints: one line per figure,
// tab-separated (section, measure, figure, goal, verdict), appended to the file named by
// PARVOLIN_BENCH_RESULTS, or written to standard output when it is not set.
#include <functional>
#include <string>

namespace bench {

enum class Verdict { None, Met, Missed };

// Met when bMet, Missed otherwise.
Verdict Judge(bool bMet);

// False when the results file cannot be written.
bool Report(const std::string& section, const std::string& measure, const std::string& figure,
            const std::string& goal = "-", Verdict verdict = Verdict::None);

// "12.3" style numbers with the given decimals.
std::string Fixed(double value, int nDecimals);

// True when BENCH_QUICK=1 asks for a short try-out run.
bool Quick();
// True when BENCH_FULL=1 asks for every figure, in rounds and runs long enough to settle;
// otherwise a bench measures its goals alone, in runs long enough to judge them.
bool Full();

// Runs `measure` in a process of its own, so that no heap an earlier measure left behind counts
// in its figure; returns once it has ended.
void Apart(const std::function<void()>& measure);

}  // namespace bench
