// Throughput of the byte codecs: the send-text parser, the CRC check text over a full send
// buffer, and the row assembly of one full receive tick into a full view.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchResults.h"
#include "DequeView.h"
#include "codec/CheckValue.h"
#include "codec/RecvRows.h"
#include "codec/SendText.h"

namespace {

// Describe repeats these sizes as fixed text, so a change here needs one there too.
constexpr int kSendTextBytes = 256;
constexpr int kCheckedBytes = 1023;
constexpr int kBatchBytes = 765;

// Escapes and plain characters mixed as a technician types them: "\01\03AB\00..." to 256 bytes.
std::string MixedSendText()
{
    const std::string pieces[] = {"\\01", "\\03", "AB", "\\00", "\\0A", "xyz", "\\\\", "\\FF"};
    std::string text;
    // Stops before a piece that would not fit whole, so no escape is cut in two. The eight pieces
    // make 22 characters: 11 rounds give 242, and the next five pieces add 14 to reach exactly
    // 256.
    for (std::size_t i = 0; text.size() + pieces[i % std::size(pieces)].size() <= kSendTextBytes; ++i)
        text += pieces[i % std::size(pieces)];
    // Fills up with plain characters should the pieces ever fall short; with the present ones
    // nothing is added.
    text.resize(kSendTextBytes, 'Z');
    return text;
}

void BM_ParseSendText(benchmark::State& state)
{
    const std::string text = MixedSendText();
    unsigned char buf[codec::kSendBufSize];
    int nCount = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec::ParseSendText(text, buf, &nCount));
    // Checked after the timed loop, so the test does not count in the figure, yet a text that
    // fails to parse is reported as an error instead of a speed.
    if (codec::ParseSendText(text, buf, &nCount) == nullptr)
        state.SkipWithError("the send text does not parse");
    // Yields the bytes_per_second counter that ReportRuns looks up.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSendTextBytes);
}

void BM_MakeCheckTextCrc(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < kCheckedBytes; ++i)
        text += char('A' + i % 26);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec::MakeCheckText(codec::kModbusCrc, text, ""));
    if (!codec::MakeCheckText(codec::kModbusCrc, text, ""))
        state.SkipWithError("no check text for a full send buffer");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCheckedBytes);
}

void BM_AssembleRowsIntoFullView(benchmark::State& state)
{
    bench::CDequeView view;
    codec::RecvRowState rows;
    std::vector<unsigned char> batch(kBatchBytes);
    // The conversion keeps the low eight bits: i = 37 gives 259, stored as 3.
    for (int i = 0; i < kBatchBytes; ++i)
        batch[std::size_t(i)] = static_cast<unsigned char>(i * 7);
    // Fills the view up to its row limit before timing starts, so the figure leaves out the phase
    // in which the view still grows. The same row state carries on into the timed loop.
    while (view.Count() < codec::kMaxRows)
        codec::AssembleRows(rows, view, batch.data(), kBatchBytes);
    for (auto _ : state)
        codec::AssembleRows(rows, view, batch.data(), kBatchBytes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBatchBytes);
}

// The macro uses the function's name as the run's name, and Describe compares against it; rename
// both together.
BENCHMARK(BM_ParseSendText);
BENCHMARK(BM_MakeCheckTextCrc);
BENCHMARK(BM_AssembleRowsIntoFullView);

// Turns each run into a line of the results table instead of the console report.
class CTableReporter : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the runs go ahead; false would stop the library from running them.
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A run with an error has no usable time, so its message takes the place of the figure
            // and the loop moves on.
            if (run.error_occurred) {
                m_bFailed = true;
                bench::Report("codec", Describe(run), "error: " + run.error_message, "-",
                              bench::Verdict::Missed);
                continue;
            }
            // The time comes in the run's own unit: 2500 ns / 1000 gives 2.5 us, and 0.004 ms /
            // 0.001 gives 4 us.
            const double fUs = run.GetAdjustedRealTime() / TimeUnitsPerMicrosecond(run.time_unit);
            const auto it = run.counters.find("bytes_per_second");
            // A run that set no byte count has no such counter and shows 0. A megabyte is
            // 1,000,000 bytes here.
            const double fMBps = it == run.counters.end() ? 0 : it->second.value / 1e6;
            // Report stands first in the condition, so the line is written even after an earlier
            // failure, and that failure is still kept.
            m_bFailed = !bench::Report("codec", Describe(run),
                                       bench::Fixed(fUs, 2) + " us/op, " + bench::Fixed(fMBps, 0) +
                                           " MB/s") ||
                        m_bFailed;
        }
    }

    bool Failed() const { return m_bFailed; }

private:
    static std::string Describe(const Run& run)
    {
        // The match is on the full name. One with a suffix, such as the _mean of repeated runs,
        // fits none of the cases and is printed as it is.
        const std::string name = run.benchmark_name();
        if (name == "BM_ParseSendText")
            return "ParseSendText, 256-byte text";
        if (name == "BM_MakeCheckTextCrc")
            return "MakeCheckText kind 0, 1023 bytes";
        if (name == "BM_AssembleRowsIntoFullView")
            return "row assembly, 765 bytes into 1000 rows";
        return name;
    }

    static double TimeUnitsPerMicrosecond(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e3;
        case benchmark::kMicrosecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kSecond:
            return 1e-6;
        }
        return 1;
    }

    bool m_bFailed = false;
};

}  // namespace

int main(int argc, char** argv)
{
    // Initialize removes the library's own flags from argv; whatever is left over is unknown and
    // ends the program with 2.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    CTableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Read only after the runs, since the reporter collects failures while they are reported: a
    // run with an error or a line that could not be written gives 1.
    return reporter.Failed() ? 1 : 0;
}
