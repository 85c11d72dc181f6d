// The receive path of the running window: what one full tick into a full view costs, and how
// long a byte from the peer takes to reach its row.
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "PaintWatch.h"
#include "Stats.h"
#include "codec/RecvRows.h"
#include "framework/ReportList.h"

namespace {

constexpr int kFullTick = 765;
constexpr double kTickGoalUs = 2000;

Bytes NextBatch(std::int64_t& nOffset, int nCount)
{
    Bytes batch(static_cast<std::size_t>(nCount));
    for (auto& byte : batch)
        byte = bench::PatternByte(nOffset++);
    return batch;
}

// One tick driven by hand on a paused window: the port then holds exactly one full tick's
// worth. The catch-up timer a full drain arms is stopped again, so only this code ticks.
bool DriveTick(bench::CBenchWindow& w, std::int64_t& nOffset, double* pTickUs)
{
    if (!w.m_pty.PeerSend(NextBatch(nOffset, kFullTick)))
        return false;
    const double fStart = bench::NowMs();
    w.m_pDlg->OnTimer(CTerminalDlg::kRecvTimer);
    if (pTickUs)
        *pTickUs = (bench::NowMs() - fStart) * 1000;
    QApplication::processEvents();
    return true;
}

// What one repaint of the full view costs, as each tick of a stream causes one.
double RepaintUs(CListCtrl& list)
{
    list.viewport()->repaint();
    const double fStart = bench::NowMs();
    list.viewport()->repaint();
    return (bench::NowMs() - fStart) * 1000;
}

bool MeasureTickCost(bench::CBenchWindow& w)
{
    w.m_pDlg->OnPause();
    std::int64_t nOffset = 0;
    while (w.m_pDlg->m_listRecv->GetItemCount() < codec::kMaxRows) {
        if (!DriveTick(w, nOffset, nullptr))
            return false;
    }
    const int nTicks = bench::Quick() ? 50 : 300;
    std::vector<double> ticks;
    std::vector<double> repaints;
    for (int i = 0; i < nTicks; ++i) {
        double fTick = 0;
        if (!DriveTick(w, nOffset, &fTick))
            return false;
        ticks.push_back(fTick);
        repaints.push_back(RepaintUs(*w.m_pDlg->m_listRecv));
    }
    if (bench::ViewTotal(*w.m_pDlg) != nOffset || w.m_pDlg->m_listRecv->GetItemCount() != codec::kMaxRows) {
        std::fprintf(stderr, "bench: the ticks did not show every byte in 1000 rows\n");
        return false;
    }
    const std::string n = " (" + std::to_string(nTicks) + " ticks)";
    bench::Report("receive", "tick of 765 B into 1000 rows, median" + n,
                  bench::Fixed(bench::Median(ticks), 0) + " us", "<= 2000 us",
                  bench::Judge(bench::Median(ticks) <= kTickGoalUs));
    bench::Report("receive", "tick of 765 B into 1000 rows, worst" + n,
                  bench::Fixed(bench::Max(ticks), 0) + " us", "<= 2000 us",
                  bench::Judge(bench::Max(ticks) <= kTickGoalUs));
    bench::Report("receive", "repaint of the full view's rows, median / worst",
                  bench::Fixed(bench::Median(repaints), 0) + " / " + bench::Fixed(bench::Max(repaints), 0) +
                      " us");
    return true;
}

// From the peer's write of one byte, at a random moment of the tick period, to the paint of the
// view that shows it.
bool MeasureLatency(bench::CBenchWindow& w)
{
    w.m_pDlg->OnContinue();
    const int nSamples = bench::Quick() ? 50 : bench::Full() ? 250 : 150;
    std::minstd_rand random(8);
    std::uniform_int_distribution<int> delayMs(0, int(CTerminalDlg::kRecvPeriodMs) - 1);
    std::vector<double> latencies;
    double fWritten = -1;
    bench::CEventWait* pWait = nullptr;
    std::int64_t nWritten = bench::ViewTotal(*w.m_pDlg);
    const bench::CPaintWatch watch(w.m_pDlg->m_listRecv->viewport(), [&] {
        if (fWritten < 0 || bench::ViewTotal(*w.m_pDlg) != nWritten)
            return;
        latencies.push_back(bench::NowMs() - fWritten);
        fWritten = -1;
        pWait->Quit();
    });
    const int nMaster = w.m_pty.Master();
    for (int i = 0; i < nSamples; ++i) {
        bench::CEventWait wait;
        pWait = &wait;
        const unsigned char byte = static_cast<unsigned char>('A' + i % 26);
        QTimer::singleShot(delayMs(random), Qt::PreciseTimer, [&] {
            fWritten = bench::NowMs();
            ++nWritten;
            if (write(nMaster, &byte, 1) != 1)
                wait.Quit();
        });
        if (!wait.Run(std::chrono::seconds(2)) || latencies.size() != std::size_t(i) + 1) {
            std::fprintf(stderr, "bench: byte %d did not reach the view\n", i);
            return false;
        }
    }
    const std::string n = " (" + std::to_string(nSamples) + " bytes)";
    const double fBound = CTerminalDlg::kRecvPeriodMs * 1.05 + kTickGoalUs / 1000;
    bench::Report("receive", "byte to its row, median" + n, bench::Fixed(bench::Median(latencies), 1) + " ms");
    bench::Report("receive", "byte to its row, p99" + n,
                  bench::Fixed(bench::Percentile(latencies, 0.99), 1) + " ms",
                  "<= " + bench::Fixed(fBound, 0) + " ms (one coarse period + tick)",
                  bench::Judge(bench::Percentile(latencies, 0.99) <= fBound));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, [](bench::CBenchWindow& w) {
        return MeasureTickCost(w) && MeasureLatency(w);
    });
}
