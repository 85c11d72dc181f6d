// Sustained receive: a peer thread sends a paced stream for a while as a UART at that rate
// would deliver it, and nothing waits for the program. Figures: bytes lost, the backlog in the
// port's queue, the program's CPU share, and how long after the last byte the view shows it;
// at the rates that matter, the same again with the frame window open, and with the window
// opened and closed again. The line log records from the port's opening in every run.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "PaintWatch.h"
#include "Stats.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameWnd.h"
#include "codec/RecvRows.h"
#include "framework/ReportList.h"
#include "serial/LineReader.h"
#include "serial/LineSettings.h"

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the port's line reader thread has taken so far, found by its name; 0 while there is none.
double ReaderCpuMs()
{
    double ms = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (name == serial::CLineReader::kThreadName && schedstat >> ns)
            ms += ns / 1e6;
    }
    return ms;
}

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The frame window in a run: never opened; open; or opened and closed again before the stream.
enum class FrameWindow { Never, Open, Closed };

const char* StateText(FrameWindow frames)
{
    switch (frames) {
    case FrameWindow::Open:
        return ", frame window open";
    case FrameWindow::Closed:
        return ", frame window opened and closed";
    case FrameWindow::Never:
        break;
    }
    return "";
}

struct CStreamRun {
    int m_nBaud = 0;
    FrameWindow m_frames = FrameWindow::Never;
    int m_nRound = 1;  // of the runs in this state at this rate
    bool m_bMarking = true;  // the driver marks line errors and the reader undoes it
    bool FramesOpen() const { return m_frames == FrameWindow::Open; }
    double m_fBytesPerMs = 0;
    double m_fSeconds = 0;
    std::atomic<std::int64_t> m_nOffered{0};   // bytes the line brought so far
    std::atomic<std::int64_t> m_nAccepted{0};  // of them, what the port's queue took
    std::atomic<std::int64_t> m_nTaken{0};     // what the program has counted, by its counter
    std::atomic<bool> m_bPeerDone{false};
    std::atomic<bool> m_bStop{false};
    double m_fLastByteMs = 0;
    double m_fShownMs = -1;
    double m_fFramesShownMs = -1;  // when the frame table showed the last byte
    int m_nFramePaints = 0;        // of the frame table's rows
    int m_nPaints = 0;  // of the view's rows
    double m_fPeerCpuMs = 0;
    double m_fSamplerCpuMs = 0;
    double m_fReaderCpuShare = 0;  // of the run's CPU, the line reader's, in % of one CPU
    unsigned m_nMaxQueue = 0;        // the port's count of bytes waiting for Read, its queue's and the driver's
    std::int64_t m_nMaxInFlight = 0; // written by the peer, not yet taken by the program
    double m_fLongestOverPeriodMs = 0;
};

// Sends in slices of 1 to 10 ms, each with what the line brought since the last, against an
// absolute schedule. Bytes the port's queue refuses are gone, as a UART would drop them.
void Peer(CStreamRun& run, int nMaster)
{
    std::minstd_rand random(run.m_nBaud);
    std::uniform_int_distribution<int> sliceMs(1, 10);
    const double fStart = bench::NowMs();
    const double fEnd = fStart + run.m_fSeconds * 1000;
    std::vector<unsigned char> chunk;
    for (double fNow = fStart; fNow < fEnd;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sliceMs(random)));
        fNow = std::min(bench::NowMs(), fEnd);
        const std::int64_t nFrom = run.m_nOffered;
        const auto nDue = std::int64_t((fNow - fStart) * run.m_fBytesPerMs) - nFrom;
        chunk.resize(std::size_t(nDue));
        for (std::int64_t i = 0; i < nDue; ++i)
            chunk[std::size_t(i)] = bench::PatternByte(nFrom + i);
        const ssize_t nWritten = nDue > 0 ? write(nMaster, chunk.data(), chunk.size()) : 0;
        run.m_nAccepted += std::max<ssize_t>(nWritten, 0);
        run.m_nOffered += nDue;
        run.m_fLastByteMs = bench::NowMs();
    }
    run.m_fPeerCpuMs = ThreadCpuMs();
    run.m_bPeerDone = true;
}

// Every millisecond: the port's queue and the bytes in flight between peer and program.
void Sampler(CStreamRun& run, const CSerialPort& port)
{
    const auto nPeriodBytes = std::int64_t(run.m_fBytesPerMs * CTerminalDlg::kRecvPeriodMs);
    double fOverSince = -1;
    while (!run.m_bStop) {
        run.m_nMaxQueue = std::max(run.m_nMaxQueue, port.WaitingForRead());
        const std::int64_t nInFlight = run.m_nAccepted - run.m_nTaken;
        run.m_nMaxInFlight = std::max(run.m_nMaxInFlight, nInFlight);
        const double fNow = bench::NowMs();
        if (nInFlight > nPeriodBytes) {
            fOverSince = fOverSince < 0 ? fNow : fOverSince;
            run.m_fLongestOverPeriodMs = std::max(run.m_fLongestOverPeriodMs, fNow - fOverSince);
        } else {
            fOverSince = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.m_fSamplerCpuMs = ThreadCpuMs();
}

void ReportRun(const CStreamRun& run, const CTerminalDlg& dlg, double fProgramCpuShare)
{
    const std::int64_t nOffered = run.m_nOffered;
    const std::int64_t nShown = bench::ViewTotal(dlg);
    const std::int64_t nLost = nOffered - nShown;
    const bool bTailOk = bench::EndsWithPattern(dlg, nOffered);
    const std::string what = std::to_string(run.m_nBaud) + " baud" +
                             StateText(run.m_frames) + (run.m_bMarking ? "" : ", marking off") +
                             (run.m_nRound > 1 ? ", round " + std::to_string(run.m_nRound) : "");
    const auto nPeriodBytes = std::int64_t(run.m_fBytesPerMs * CTerminalDlg::kRecvPeriodMs);
    const bool bFastest = run.m_nBaud == 921600;
    bench::Report("stream", what + ", bytes lost of " + std::to_string(nOffered) +
                      (bTailOk ? "" : " (last row or counter wrong)"),
                  std::to_string(nLost), "0", bench::Judge(nLost == 0 && bTailOk));
    bench::Report("stream", what + ", of them dropped for the view, its queue full",
                  std::to_string(dlg.m_port.DroppedForRead()));
    bench::Report("stream", what + ", largest backlog, queue / in flight",
                  std::to_string(run.m_nMaxQueue) + " / " + std::to_string(run.m_nMaxInFlight) + " B");
    bench::Report("stream", what + ", longest stretch above one period (" + std::to_string(nPeriodBytes) + " B)",
                  bench::Fixed(run.m_fLongestOverPeriodMs, 0) + " ms", "< 100 ms",
                  bench::Judge(run.m_fLongestOverPeriodMs < CTerminalDlg::kRecvPeriodMs));
    const double fCpuGoal = bFastest ? 10 : 2;
    const bool bCpuGoal = bFastest || run.m_nBaud == 115200;
    bench::Report("stream", what + ", program CPU", bench::Fixed(fProgramCpuShare, 2) + " %",
                  bCpuGoal ? "< " + bench::Fixed(fCpuGoal, 0) + " %" : "-",
                  bCpuGoal ? bench::Judge(fProgramCpuShare < fCpuGoal) : bench::Verdict::None);
    if (bCpuGoal)
        bench::Report("stream", what + ", of it the line reader's", bench::Fixed(run.m_fReaderCpuShare, 2) + " %");
    if (run.FramesOpen())
        bench::Report("stream", what + ", frames in the log", std::to_string(dlg.m_frameFeed.Log().Added()));
    if (run.FramesOpen())
        bench::Report("stream", what + ", paints of the frame table per second",
                      bench::Fixed(run.m_nFramePaints / run.m_fSeconds, 1));
    if (run.FramesOpen())
        bench::Report("stream", what + ", last byte to the frame table",
                      run.m_fFramesShownMs < 0 ? "never" : bench::Fixed(run.m_fFramesShownMs - run.m_fLastByteMs, 1) + " ms",
                      "< 150 ms", bench::Judge(run.m_fFramesShownMs >= 0 && run.m_fFramesShownMs - run.m_fLastByteMs < 150));
    bench::Report("stream", what + ", last byte to the view",
                  run.m_fShownMs < 0 ? "never" : bench::Fixed(run.m_fShownMs - run.m_fLastByteMs, 1) + " ms");
    bench::Report("stream", what + ", paints of the rows per second", bench::Fixed(run.m_nPaints / run.m_fSeconds, 1));
}

// Watches the window from its own thread: the counter says what the program has taken, and the
// end of the run is the paint of the view that shows the last byte.
std::unique_ptr<bench::CPaintWatch> WatchWindow(CStreamRun& run, CTerminalDlg& dlg, bench::CEventWait& wait)
{
    QObject::connect(dlg.m_editRecvCount, &QLineEdit::textChanged, &dlg,
                     [&run](const QString& text) { run.m_nTaken = text.toLongLong(); });
    return std::make_unique<bench::CPaintWatch>(dlg.m_listRecv->viewport(), [&run, &dlg, &wait] {
        ++run.m_nPaints;
        if (!run.m_bPeerDone || run.m_fShownMs >= 0 || bench::ViewTotal(dlg) != run.m_nAccepted)
            return;
        run.m_fShownMs = bench::NowMs();
        if (!run.FramesOpen() || run.m_fFramesShownMs >= 0)
            wait.Quit();
    });
}

// The bytes of every frame the frame table's rows show.
std::int64_t FrameTableTotal(const CFrameModel& model)
{
    std::int64_t total = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (const linelog::CFrame* frame = model.FrameAt(row))
            total += std::int64_t(frame->bytes.size());
    }
    return total;
}

// The end of the run for the frame table: the paint that shows the last byte in it.
std::unique_ptr<bench::CPaintWatch> WatchFrames(CStreamRun& run, CTerminalDlg& dlg, bench::CEventWait& wait)
{
    const CFrameWnd* pFrames = dlg.m_pFrameWnd;
    return std::make_unique<bench::CPaintWatch>(pFrames->Table()->viewport(), [&run, pFrames, &wait] {
        ++run.m_nFramePaints;
        if (!run.m_bPeerDone || run.m_fFramesShownMs >= 0 || FrameTableTotal(*pFrames->Model()) != run.m_nAccepted)
            return;
        run.m_fFramesShownMs = bench::NowMs();
        if (run.m_fShownMs >= 0)
            wait.Quit();
    });
}

// The program's CPU share in the run, or a negative value when the window did not start.
double MeasureRate(int nBaud, double fSeconds, FrameWindow frames, int nRound, bool bMarking = true)
{
    // The port takes the switch as it opens, when the window starts.
    serial::SetErrorMarking(bMarking);
    const auto pWindow = bench::StartBenchWindow();
    serial::SetErrorMarking(true);
    if (!pWindow)
        return -1;
    if (frames != FrameWindow::Never)
        pWindow->m_pDlg->m_btnFrames->click();
    if (frames == FrameWindow::Closed)
        pWindow->m_pDlg->m_pFrameWnd->close();
    CStreamRun run;
    run.m_nBaud = nBaud;
    run.m_frames = frames;
    run.m_nRound = nRound;
    run.m_bMarking = bMarking;
    run.m_fBytesPerMs = nBaud / 10.0 / 1000;  // 8N1: ten bit times a byte
    run.m_fSeconds = fSeconds;
    const int nMaster = pWindow->m_pty.Master();
    fcntl(nMaster, F_SETFL, fcntl(nMaster, F_GETFL) | O_NONBLOCK);
    // The window's first showing (style, fonts, the first paint) is not part of the stream.
    bench::CEventWait settle;
    settle.Run(std::chrono::milliseconds(500));
    bench::CEventWait wait;
    const auto pWatch = WatchWindow(run, *pWindow->m_pDlg, wait);
    const auto pFramesWatch = run.FramesOpen() ? WatchFrames(run, *pWindow->m_pDlg, wait) : nullptr;
    const double fCpuStart = ProcessCpuMs();
    const double fReaderStart = ReaderCpuMs();
    const double fStart = bench::NowMs();
    std::thread peer(Peer, std::ref(run), nMaster);
    std::thread sampler(Sampler, std::ref(run), std::cref(pWindow->m_pDlg->m_port));
    wait.Run(std::chrono::milliseconds(std::int64_t(fSeconds * 1000) + 5000));
    peer.join();
    const double fWallMs = (run.m_fShownMs < 0 ? bench::NowMs() : run.m_fShownMs) - fStart;
    run.m_bStop = true;
    sampler.join();
    const double fProgramCpu = ProcessCpuMs() - fCpuStart - run.m_fPeerCpuMs - run.m_fSamplerCpuMs;
    const double fCpuShare = 100 * fProgramCpu / fWallMs;
    run.m_fReaderCpuShare = 100 * (ReaderCpuMs() - fReaderStart) / fWallMs;
    ReportRun(run, *pWindow->m_pDlg, fCpuShare);
    return fCpuShare;
}

// The program's CPU in one round of runs at a rate: the frame window never opened, closed while
// the line log records, and open.
struct RoundCpu {
    double never = 0;
    double closed = 0;
    double open = 0;
};

// The open window's CPU against a closed state, judged at the rates the goal names: each
// round's ratio and their median; rounds run in turn, so a slow change of the machine's load
// falls on every state alike.
void ReportRatios(int nBaud, const std::vector<RoundCpu>& rounds, double RoundCpu::*against,
                  const char* what)
{
    std::vector<double> ratios;
    std::string each;
    for (const RoundCpu& round : rounds) {
        ratios.push_back(round.open / (round.*against));
        each += (each.empty() ? "" : " / ") + bench::Fixed(ratios.back(), 2);
    }
    const double fMedian = bench::Median(ratios);
    const bool bJudged = nBaud == 115200 || nBaud == 921600;
    bench::Report("stream", std::to_string(nBaud) + " baud, frame window open, program CPU against the window " + what +
                      (rounds.size() > 1 ? ", median of " + std::to_string(rounds.size()) + " rounds (" + each + ")" : ""),
                  bench::Fixed(fMedian, 2) + " x", bJudged ? "<= 1.5 x" : "-",
                  bJudged ? bench::Judge(fMedian <= 1.5) : bench::Verdict::None);
}

// Every run at a rate, in rounds where the window's CPU is judged; false when a window did not
// start.
bool MeasureAtRate(int nBaud, double fSeconds)
{
    if (nBaud <= 0)
        return false;
    const bool bJudged = nBaud == 115200 || nBaud == 921600;
    const bool bWithFrames = bJudged || nBaud == 3000000;
    const int nRounds = bJudged && bench::Full() ? 3 : 1;
    std::vector<RoundCpu> rounds;
    for (int i = 0; i < nRounds; ++i) {
        RoundCpu round;
        round.never = MeasureRate(nBaud, fSeconds, FrameWindow::Never, i + 1);
        if (bJudged)
            round.closed = MeasureRate(nBaud, fSeconds, FrameWindow::Closed, i + 1);
        if (bWithFrames)
            round.open = MeasureRate(nBaud, fSeconds, FrameWindow::Open, i + 1);
        if (round.never < 0 || round.closed < 0 || round.open < 0)
            return false;
        rounds.push_back(round);
    }
    if (bWithFrames)
        ReportRatios(nBaud, rounds, &RoundCpu::never, "never opened");
    if (bJudged)
        ReportRatios(nBaud, rounds, &RoundCpu::closed, "opened and closed");
    return true;
}

// The marking's cost: the program's CPU with the driver marking line errors (every FF doubled)
// and the reader undoing it, against the same stream with the marking off, in rounds that
// alternate the two; the view's bytes are judged in each run. False when a window did not start.
bool MeasureMarking(double fSeconds)
{
    constexpr int kBaud = 921600;
    const int nRounds = bench::Full() ? 3 : 1;
    std::vector<double> ratios;
    std::string each;
    for (int i = 0; i < nRounds; ++i) {
        const double fOn = MeasureRate(kBaud, fSeconds, FrameWindow::Never, i + 1, true);
        const double fOff = MeasureRate(kBaud, fSeconds, FrameWindow::Never, i + 1, false);
        if (fOn < 0 || fOff < 0)
            return false;
        ratios.push_back(fOn / fOff);
        each += (each.empty() ? "" : " / ") + bench::Fixed(ratios.back(), 2);
    }
    const double fMedian = bench::Median(ratios);
    bench::Report("stream", "921600 baud, program CPU with the error marking against without" +
                      (nRounds > 1 ? ", median of " + std::to_string(nRounds) + " rounds (" + each + ")" : std::string()),
                  bench::Fixed(fMedian, 2) + " x", "<= 1.1 x", bench::Judge(fMedian <= 1.1));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double fSeconds = bench::Quick() ? 5 : bench::Full() ? 30 : 10;
    // "marking" alone measures only the error marking's cost; rates on the command line measure
    // only those, for profiling one of them.
    if (argc == 2 && std::string(argv[1]) == "marking")
        return MeasureMarking(fSeconds) ? 0 : 1;
    std::vector<int> rates = {115200, 460800, 921600, 3000000};
    if (argc > 1)
        rates.clear();
    for (int i = 1; i < argc; ++i)
        rates.push_back(std::atoi(argv[i]));
    for (const int nBaud : rates) {
        if (!MeasureAtRate(nBaud, fSeconds))
            return 1;
    }
    // Three rounds of two long runs: with every figure only.
    if (argc <= 1 && bench::Full() && !MeasureMarking(fSeconds))
        return 1;
    return 0;
}
