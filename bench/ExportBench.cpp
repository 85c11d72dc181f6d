// The CSV export of a log full of 4,096-byte frames, written as it was before (the whole text
// made in memory and written on the calling thread, the window's) and as now (a copy taken on
// the calling thread, the file made piece by piece on a thread of its own). Two logs: the log
// as the line log keeps it now, and 100,000 such frames, as it kept them before its byte bound.
// Figures: the time the calling thread is held, the whole time, and the peak memory above the
// log's own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "BenchResults.h"
#include "app/frames/FrameExport.h"
#include "linelog/CsvExport.h"
#include "linelog/LineLog.h"
#include "polling/PollText.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFrameBytes = 4096;
constexpr std::size_t kOldKeep = 100000;

struct CLog {
    std::deque<linelog::CFrame> frames;
    polling::CPollLog poll;
};

// `nFrames` received frames of kFrameBytes, or as many as the line log keeps for 0. Built in
// place rather than copied from a line log, so that no freed heap hides the export's own.
CLog FullLog(std::size_t nFrames)
{
    if (nFrames == 0)
        nFrames = std::min(linelog::CLineLog::kKeep, linelog::CLineLog::kKeepBytes / kFrameBytes);
    CLog log;
    std::vector<std::uint8_t> bytes(kFrameBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
    std::int64_t at = 1'000'000'000;
    for (std::size_t i = 0; i < nFrames; ++i) {
        linelog::CFrame& frame = log.frames.emplace_back();
        frame.index = i + 1;
        frame.first = frame.last = {at, at + 1'700'000'000'000'000'000};
        frame.bytes = bytes;
        log.poll.Add(frame);
        at += 1'000'000'000;
    }
    return log;
}

long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    long value = 0;
    while (status >> word) {
        if (word == key) {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// From here on VmHWM counts from the resident size now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct CCost {
    double heldSeconds = 0;
    double totalSeconds = 0;
    double peakMiB = 0;
    long fileBytes = 0;
};

void WriteBefore(const CLog& log, const std::string& path)
{
    const std::string text = linelog::CsvText(log.frames, polling::ExportColumns(log.poll));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

// Returns when the file is written; `held` is the calling thread's part.
void WriteNow(const CLog& log, const std::string& path, Clock::duration& held)
{
    const auto start = Clock::now();
    auto copy = std::make_shared<const frames::ExportCopy>(frames::ExportCopy{log.frames, log.poll});
    CFileWriter writer(QString::fromStdString(path), frames::ExportContent(frames::ExportKind::Csv, std::move(copy)));
    held = Clock::now() - start;
    // As the window looks at it.
    while (!writer.Ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

CCost Measure(const CLog& log, bool bNow, const std::string& path)
{
    const long base = StatusKiB("VmRSS:");
    ResetPeak();
    const auto start = Clock::now();
    Clock::duration held{};
    if (bNow)
        WriteNow(log, path, held);
    else
        WriteBefore(log, path);
    const auto total = Clock::now() - start;
    CCost cost;
    cost.heldSeconds = Seconds(bNow ? held : total);
    cost.totalSeconds = Seconds(total);
    cost.peakMiB = double(StatusKiB("VmHWM:") - base) / 1024.0;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    cost.fileBytes = long(file.tellg());
    return cost;
}

void Report(std::size_t nFrames, bool bNow, const std::string& path)
{
    const CLog log = FullLog(nFrames);
    const CCost cost = Measure(log, bNow, path);
    const std::string what = std::to_string(log.frames.size()) + " frames of 4,096 bytes, " +
                             bench::Fixed(double(cost.fileBytes) / 1e6, 0) + " MB of CSV, " +
                             (bNow ? "now" : "before");
    bench::Report("export", what + ": window's thread held", bench::Fixed(cost.heldSeconds, 3) + " s",
                  bNow ? "< 1 s" : "-", bNow ? bench::Judge(cost.heldSeconds < 1.0) : bench::Verdict::None);
    bench::Report("export", what + ": whole write", bench::Fixed(cost.totalSeconds, 2) + " s");
    bench::Report("export", what + ": peak memory above the log", bench::Fixed(cost.peakMiB, 0) + " MiB");
    std::remove(path.c_str());
}

}  // namespace

int main()
{
    // On a disk, not in memory: a tmpfs would hold the file in the machine's memory.
    const char* szDir = std::getenv("PARVOLIN_BENCH_DIR");
    const std::string path = std::string(szDir ? szDir : "/var/tmp") + "/parvolin-bench-export-" +
                             std::to_string(::getpid()) + ".csv";
    const std::size_t nOldLog = bench::Quick() ? 10000 : kOldKeep;
    for (const std::size_t nFrames : {std::size_t(0), nOldLog})
        for (const bool bNow : {false, true})
            bench::Apart([nFrames, bNow, &path] { Report(nFrames, bNow, path); });
    return 0;
}
