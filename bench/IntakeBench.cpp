// The receive view's intake: a writer on the peer end of the pty writes as fast as the line
// takes its bytes, and a pty has no line time, so nothing but the program limits the writer's
// pace. Figures: that pace, and whether every byte then reached the view, in order.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>


#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "PaintWatch.h"
#include "framework/ReportList.h"

namespace {

// 12 Mbaud with 8N1 framing, the fastest common USB serial adapter.
constexpr double kGoalBytesPerSecond = 1.2e6;

struct CIntakeRun {
    double m_fSeconds = 0;
    std::atomic<std::int64_t> m_nWritten{0};
    std::atomic<bool> m_bWriterDone{false};
    bool m_bWriteFailed = false;
    double m_fWriterMs = 0;
};

// Blocking writes of 4 KiB slices: each returns once the line has taken it.
void Writer(CIntakeRun& run, int nMaster)
{
    std::vector<unsigned char> chunk(4096);
    const double fStart = bench::NowMs();
    std::int64_t nWritten = 0;
    while (bench::NowMs() - fStart < run.m_fSeconds * 1000) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = bench::PatternByte(nWritten + std::int64_t(i));
        const ssize_t n = write(nMaster, chunk.data(), chunk.size());
        if (n <= 0) {
            run.m_bWriteFailed = true;
            break;
        }
        nWritten += n;
        run.m_nWritten = nWritten;
    }
    run.m_fWriterMs = bench::NowMs() - fStart;
    run.m_bWriterDone = true;
}

void Report(const CIntakeRun& run, const CTerminalDlg& dlg)
{
    const std::int64_t nWritten = run.m_nWritten;
    const double fPace = double(nWritten) / (run.m_fWriterMs / 1000);
    bench::Report("intake", "writer's pace against the pty, " + bench::Fixed(run.m_fSeconds, 0) + " s",
                  bench::Fixed(fPace / 1000, 0) + " kB/s", ">= " + bench::Fixed(kGoalBytesPerSecond / 1000, 0) + " kB/s",
                  bench::Judge(fPace >= kGoalBytesPerSecond));
    const std::int64_t nLost = nWritten - bench::ViewTotal(dlg);
    const bool bTailOk = bench::EndsWithPattern(dlg, nWritten);
    bench::Report("intake", "bytes lost of " + std::to_string(nWritten) + (bTailOk ? "" : " (last row or counter wrong)"),
                  std::to_string(nLost), "0", bench::Judge(nLost == 0 && bTailOk && !run.m_bWriteFailed));
}

bool MeasureIntake(bench::CBenchWindow& w)
{
    CTerminalDlg& dlg = *w.m_pDlg;
    // The window's first showing is not part of the run.
    bench::CEventWait settle;
    settle.Run(std::chrono::milliseconds(500));
    CIntakeRun run;
    run.m_fSeconds = bench::Quick() ? 3 : 10;
    bench::CEventWait wait;
    const bench::CPaintWatch watch(dlg.m_listRecv->viewport(), [&] {
        if (run.m_bWriterDone && bench::ViewTotal(dlg) == run.m_nWritten)
            wait.Quit();
    });
    std::thread writer(Writer, std::ref(run), w.m_pty.Master());
    const bool bShown = wait.Run(std::chrono::milliseconds(std::int64_t(run.m_fSeconds * 1000) + 5000));
    writer.join();
    if (!bShown)
        std::fprintf(stderr, "bench: the view did not show every byte written\n");
    Report(run, dlg);
    return bShown;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, MeasureIntake);
}
