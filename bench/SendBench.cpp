// Continuous sending as the peer sees it: the period between the sends' first bytes at several
// intervals: the spread of the gaps, their deviation from the interval, and the drift over the
// whole run.
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "Stats.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"

namespace {

// A MODBUS request, 8 bytes: a bit under 0.7 ms on a 115200 line; a pty has no line time.
const char* const kSendText = "\\01\\03\\00\\00\\00\\01\\84\\0A";
constexpr int kSendBytes = 8;

// Time stamps of the first byte of each send, taken on a thread of their own.
void CollectSends(int nMaster, int nSends, std::vector<double>& arrivals, bench::CEventWait& wait)
{
    long nBytes = 0;
    while (int(arrivals.size()) < nSends) {
        pollfd entry{nMaster, POLLIN, 0};
        if (poll(&entry, 1, 5000) <= 0)
            break;
        const double fNow = bench::NowMs();
        unsigned char chunk[256];
        const ssize_t nRead = read(nMaster, chunk, sizeof chunk);
        if (nRead <= 0)
            break;
        for (long i = nBytes; i < nBytes + nRead; ++i) {
            if (i % kSendBytes == 0)
                arrivals.push_back(fNow);
        }
        nBytes += nRead;
    }
    wait.Quit();
}

void ReportInterval(int nIntervalMs, const std::vector<double>& arrivals)
{
    std::vector<double> gaps;
    std::vector<double> deviations;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        gaps.push_back(arrivals[i] - arrivals[i - 1]);
        deviations.push_back(std::fabs(gaps.back() - nIntervalMs));
    }
    const double fDrift =
        arrivals.back() - arrivals.front() - double(arrivals.size() - 1) * nIntervalMs;
    const std::string what = std::to_string(nIntervalMs) + " ms interval";
    const std::string n = " (" + std::to_string(arrivals.size()) + " sends)";
    const double fMedian = bench::Median(deviations);
    const double fP99 = bench::Percentile(deviations, 0.99);
    bench::Report("send", what + ", period deviation median" + n, bench::Fixed(fMedian, 3) + " ms",
                  "< 1 ms", bench::Judge(fMedian < 1));
    bench::Report("send", what + ", period deviation p99", bench::Fixed(fP99, 3) + " ms", "< 5 ms",
                  bench::Judge(fP99 < 5));
    bench::Report("send", what + ", gaps 5-95 % / min-max",
                  bench::Fixed(bench::Percentile(gaps, 0.05), 2) + "-" + bench::Fixed(bench::Percentile(gaps, 0.95), 2) +
                      " / " + bench::Fixed(bench::Percentile(gaps, 0), 2) + "-" + bench::Fixed(bench::Max(gaps), 2) +
                      " ms");
    bench::Report("send", what + ", drift over the run", bench::Fixed(fDrift, 3) + " ms",
                  "|drift| < 5 ms", bench::Judge(std::fabs(fDrift) < 5));
}

bool MeasureInterval(bench::CBenchWindow& w, int nIntervalMs, int nSends)
{
    std::vector<double> arrivals;
    bench::CEventWait wait;
    std::thread peer(CollectSends, w.m_pty.Master(), nSends, std::ref(arrivals), std::ref(wait));
    const bool bStarted = bench::StartContinuous(*w.m_pDlg, nIntervalMs);
    if (bStarted)
        wait.Run(std::chrono::milliseconds(std::int64_t(nSends + 10) * nIntervalMs + 5000));
    w.m_pDlg->OnContinuousSend();
    peer.join();
    // What came after the last counted send goes, so the next interval starts clean.
    w.m_pty.PeerReceive(1 << 20, std::chrono::milliseconds(50));
    if (!bStarted || int(arrivals.size()) < nSends) {
        std::fprintf(stderr, "bench: %d ms interval gave %zu of %d sends\n", nIntervalMs,
                     arrivals.size(), nSends);
        return false;
    }
    ReportInterval(nIntervalMs, arrivals);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, [](bench::CBenchWindow& w) {
        controls::SetWindowText(w.m_pDlg->m_editSend, kSendText);
        for (const int nIntervalMs : {10, 50, 100, 1000}) {
            // Unless every figure is asked, the two slower intervals are judged on 5 s of sends.
            const bool bSecond = nIntervalMs >= 1000;
            const bool bShort = nIntervalMs >= 100 && !bench::Full();
            const int nSends = bench::Quick() ? (bSecond ? 6 : 21) : bShort ? 5000 / nIntervalMs + 1 : 101;
            if (!MeasureInterval(w, nIntervalMs, nSends))
                return false;
        }
        return true;
    });
}
