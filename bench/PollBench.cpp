// Polling the simulated controller as a technician does: continuous sending of one MODBUS read
// at 10 and 100 ms, the controller answering 5 ms after each request and leaving none
// unanswered, the frame window open with its statistics and plot. Prints whether those showed,
// what the program counted beside what the controller says it did, the response times as the
// program shows them, and how long a key press waits in the frame window meanwhile. Before
// that, what one refresh of the frame window costs with the plot following a register, with
// few frames kept and with many, and so again with an overrun noted between each request
// and its reply.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QXYSeries>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "SimThread.h"
#include "Stats.h"
#include "app/frames/FrameFeed.h"
#include "app/frames/FrameWnd.h"
#include "app/pollview/PollStatsView.h"
#include "framework/Controls.h"
#include "linelog/LineLog.h"
#include "polling/PollLog.h"

namespace {

const char* const kSendText = "\\01\\03\\00\\00\\00\\02\\C4\\0B";
constexpr int kDelayMs = 5;

// How long a key press posted to the frame window's table waits before the table sees it.
class CKeyWatch : public QObject {
public:
    explicit CKeyWatch(QWidget* pTarget) : m_pTarget(pTarget)
    {
        pTarget->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_fPostedMs = bench::NowMs();
            QCoreApplication::postEvent(m_pTarget, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, {}));
        });
        m_timer.start(97);
    }
    const std::vector<double>& Waits() const { return m_waits; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pTarget && pEvent->type() == QEvent::KeyPress && m_fPostedMs > 0) {
            m_waits.push_back(bench::NowMs() - m_fPostedMs);
            m_fPostedMs = 0;
        }
        return false;
    }

private:
    QWidget* m_pTarget;
    QTimer m_timer;
    double m_fPostedMs = 0;
    std::vector<double> m_waits;
};

void Report(int intervalMs, const polling::CSlaveStats& stats, const sim::SimCounts& counts,
            const std::vector<double>& keyWaits)
{
    const std::string what = std::to_string(intervalMs) + " ms polling, ";
    const auto both = [](std::uint64_t program, std::uint64_t controller) {
        return std::to_string(program) + " (controller " + std::to_string(controller) + ")";
    };
    bench::Report("polling", what + "requests", both(stats.requests, counts.m_nRequests), "equal",
                  bench::Judge(stats.requests == counts.m_nRequests));
    bench::Report("polling", what + "replies", both(stats.replies, counts.m_nReplies), "equal",
                  bench::Judge(stats.replies == counts.m_nReplies));
    // The controller answers every request: each time-out counted is one it did not make.
    bench::Report("polling", what + "time-outs, controller without --no-reply", both(stats.timeouts, counts.m_nNoReplies),
                  "equal", bench::Judge(stats.timeouts == counts.m_nNoReplies));
    const double median = double(stats.response.medianNs) / 1e6;
    const double p99 = double(stats.response.p99Ns) / 1e6;
    bench::Report("polling", what + "response median", bench::Fixed(median, 2) + " ms",
                  "within 2 ms of 5 ms", bench::Judge(median >= kDelayMs - 0.5 && median <= kDelayMs + 2));
    bench::Report("polling", what + "response p99", bench::Fixed(p99, 2) + " ms", "-");
    const double keyMax = bench::Max(keyWaits);
    bench::Report("polling", what + "key press wait in the frame window, p99 / max",
                  bench::Fixed(bench::Percentile(keyWaits, 0.99), 2) + " / " + bench::Fixed(keyMax, 2) + " ms",
                  "< 100 ms", bench::Judge(keyMax < 100));
}

// Whether the frame window shows with its polling pane beside the table: the statistics with a
// column for the slave and the plot drawn, as the user sees them; what shows, in words.
std::pair<bool, std::string> PaneShowing(CFrameWnd& frames)
{
    QWidget* pPane = frames.Splitter()->widget(1);
    const auto* pStats = pPane ? pPane->findChild<CPollStatsView*>() : nullptr;
    const auto* pView = pPane ? pPane->findChild<QChartView*>() : nullptr;
    const auto* pSeries = pView && !pView->chart()->series().isEmpty()
                              ? qobject_cast<const QXYSeries*>(pView->chart()->series().front())
                              : nullptr;
    const bool bStats = pStats && pStats->isVisible() && pStats->width() > 0 && pStats->columnCount() > 1;
    const bool bPlot = pView && pView->isVisible() && pView->width() > 0 && pSeries && pSeries->count() > 0;
    const bool bShowing = frames.isVisible() && bStats && bPlot;
    const std::string text = std::string(frames.isVisible() ? "window shown" : "window NOT shown")
                             + (bStats ? ", statistics with a slave column" : ", statistics NOT showing")
                             + (bPlot ? ", plot of " + std::to_string(pSeries->count()) + " points"
                                      : ", plot NOT drawn");
    return {bShowing, text};
}

bool PollAt(bench::CBenchWindow& w, int intervalMs, int seconds)
{
    CTerminalDlg& dlg = *w.m_pDlg;
    dlg.m_pFrameWnd->OnClear();
    bench::CSimThread controller(w.m_pty.Master(), {.m_delay = std::chrono::milliseconds(kDelayMs)});
    if (!controller.IsServing())
        return false;
    CKeyWatch keys(dlg.m_pFrameWnd->Table());
    if (!bench::StartContinuous(dlg, intervalMs))
        return false;
    bench::CEventWait wait;
    wait.Run(std::chrono::seconds(seconds));
    dlg.OnContinuousSend();
    // The last reply, and the last request's time-out, come within the time-out.
    wait.Run(std::chrono::milliseconds(1500));
    controller.Stop();
    const auto [bShowing, showing] = PaneShowing(*dlg.m_pFrameWnd);
    bench::Report("polling", std::to_string(intervalMs) + " ms polling, frame window with its statistics and plot",
                  showing, "showing", bench::Judge(bShowing));
    Report(intervalMs, dlg.m_frameFeed.Poll().Stats().total, controller.Counts(), keys.Waits());
    return true;
}

}  // namespace

// A MODBUS request (odd index) or its reply, 5 ms after the frame before.
linelog::CFrame PollFrame(std::uint64_t index)
{
    const bool bRequest = index % 2 == 1;
    linelog::CFrame frame;
    frame.index = index;
    frame.direction = bRequest ? linedata::EDirection::kSent : linedata::EDirection::kReceived;
    const auto at = std::int64_t(index) * 5'000'000;
    frame.first = frame.last = {at, at};
    frame.bytes = bRequest ? std::vector<std::uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}
                           : std::vector<std::uint8_t>{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};
    frame.check = linelog::ECheck::kModbusRtu;
    frame.verdict = linelog::EVerdict::kOk;
    return frame;
}

// The statistics over a full log, which the pane counts again whenever frames come: 100,000
// kept frames; each step adds a request and its reply, drops the two oldest, and counts.
void ReportStatsCount()
{
    polling::CPollLog log;
    std::uint64_t index = 0;
    while (index < linelog::CLineLog::kKeep)
        log.Add(PollFrame(++index));
    std::vector<double> samples;
    std::uint64_t requests = 0;
    for (int i = 0; i < 20; ++i) {
        const double fStart = bench::NowMs();
        log.Add(PollFrame(++index));
        log.Add(PollFrame(++index));
        log.Trim(index - linelog::CLineLog::kKeep + 1);
        requests = log.Stats().total.requests;
        samples.push_back(bench::NowMs() - fStart);
    }
    bench::Report("polling", "statistics of 100,000 kept frames, one step (median)",
                  bench::Fixed(bench::Median(samples), 2) + " ms, " + std::to_string(requests) + " requests counted");
}

namespace {

// Polls fed straight to the frame window's feed, 10 ms apart, each reply 5 ms after its
// request, stamped an hour back so that the window's own ticks, at the clock's now, find every
// request answered. With `bOverruns`, the driver counts an overrun at every reply, which puts a
// note's row between each request and its reply.
class CPollFeed {
public:
    CPollFeed(frames::CFrameFeed& feed, bool bOverruns) : m_feed(feed), m_bOverruns(bOverruns)
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        m_nNs = (std::int64_t(now.tv_sec) - 3600) * 1'000'000'000;
    }
    void Poll(int polls)
    {
        for (int i = 0; i < polls; ++i) {
            m_feed.Add(Chunk(linedata::EDirection::kSent, PollFrame(1).bytes, m_nNs));
            m_feed.Add(Chunk(linedata::EDirection::kReceived, PollFrame(2).bytes, m_nNs + 5'000'000));
            if (m_bOverruns)
                m_feed.SetLineCounts(serial::CLineCounts{0, 0, ++m_nOverruns, 0, 0});
            m_nNs += 10'000'000;
        }
        m_feed.Flush(m_nNs);
    }

private:
    static linedata::CChunk Chunk(linedata::EDirection direction, std::vector<std::uint8_t> bytes, std::int64_t ns)
    {
        const linedata::CStamp at{ns, 0};
        return {direction, at, at, std::move(bytes)};
    }

    frames::CFrameFeed& m_feed;
    bool m_bOverruns;
    std::uint32_t m_nOverruns = 0;
    std::int64_t m_nNs = 0;
};

// The median time of a refresh of the frame window `wnd` on `feed`, and of the paint it
// causes, with `kept` frames in its log and the plot following the register each reply
// carries; every refresh shows one more poll.
double RefreshCostUs(CFrameWnd& wnd, frames::CFrameFeed& feed, int kept, int refreshes, bool bOverruns = false)
{
    wnd.OnClear();
    CPollFeed polls(feed, bOverruns);
    polls.Poll(kept / 2);
    wnd.Refresh();
    QApplication::processEvents();
    std::vector<double> samples;
    for (int i = 0; i < refreshes; ++i) {
        polls.Poll(1);
        // The driver's counts, shown once it counts, take room from the table, which then no
        // longer shows the newest rows: put back there, as the user following them would.
        QScrollBar* pBar = wnd.Table()->verticalScrollBar();
        pBar->setValue(pBar->maximum());
        const double fStart = bench::NowMs();
        wnd.Refresh();
        QApplication::processEvents();
        samples.push_back(1000 * (bench::NowMs() - fStart));
    }
    return bench::Median(samples);
}

// The refresh's cost with few frames kept and with many, `how` they came, and how it grows.
void ReportSizes(const std::string& how, const std::vector<double>& few, const std::vector<double>& many)
{
    const auto runs = [](const std::vector<double>& costs) {
        std::string each;
        for (const double cost : costs)
            each += (each.empty() ? "" : " / ") + bench::Fixed(cost, 0);
        return " (" + each + ")";
    };
    const std::string what = "frame window refresh, plot following a register, ";
    const std::string median = " kept frames, us per refresh, median of " + std::to_string(few.size()) + " runs";
    bench::Report("polling", what + "1,000" + median + how + runs(few), bench::Fixed(bench::Median(few), 0) + " us");
    bench::Report("polling", what + "40,000" + median + how + runs(many), bench::Fixed(bench::Median(many), 0) + " us");
    const double ratio = bench::Median(many) / bench::Median(few);
    bench::Report("polling", what + "40,000 against 1,000 kept frames" + how + " (" + bench::Fixed(bench::Median(many), 0) +
                      " / " + bench::Fixed(bench::Median(few), 0) + " us)",
                  bench::Fixed(ratio, 2) + " x", "<= 1.2 x", bench::Judge(ratio <= 1.2));
}

// Runs at each size in turn, so that a slow change of the machine's load falls on all alike.
// The overruns' notes are shown in a frame window of its own, on a feed no port takes the
// driver's counts for: the main window's line tick puts the pty's none between them, and the
// counts' line coming and going would move the table.
void ReportRefreshCost(CTerminalDlg& dlg)
{
    constexpr int kFew = 1000;
    constexpr int kMany = 40000;
    constexpr int kRuns = 3;
    const int refreshes = bench::Quick() ? 20 : 100;
    frames::CFrameFeed ownFeed;
    CFrameWnd own(ownFeed, nullptr);
    own.show();
    QApplication::processEvents();
    std::vector<double> few, many, fewNoted, manyNoted, manyOwn;
    for (int run = 0; run < kRuns; ++run) {
        few.push_back(RefreshCostUs(*dlg.m_pFrameWnd, dlg.m_frameFeed, kFew, refreshes));
        many.push_back(RefreshCostUs(*dlg.m_pFrameWnd, dlg.m_frameFeed, kMany, refreshes));
        fewNoted.push_back(RefreshCostUs(own, ownFeed, kFew, refreshes, true));
        manyNoted.push_back(RefreshCostUs(own, ownFeed, kMany, refreshes, true));
        manyOwn.push_back(RefreshCostUs(own, ownFeed, kMany, refreshes));
    }
    ReportSizes("", few, many);
    ReportSizes(", an overrun noted at every reply", fewNoted, manyNoted);
    // With a note's row each refresh draws three rows instead of two, and the driver's counts
    // again, as one of them has risen.
    bench::Report("polling", "frame window refresh, 40,000 kept frames, an overrun noted at every reply against none (" +
                                 bench::Fixed(bench::Median(manyNoted), 0) + " / " +
                                 bench::Fixed(bench::Median(manyOwn), 0) + " us, its row and the counts drawn too)",
                  bench::Fixed(bench::Median(manyNoted) / bench::Median(manyOwn), 2) + " x");
}

}  // namespace

int main(int argc, char** argv)
{
    ReportStatsCount();
    return bench::RunWindowBench(argc, argv, [](bench::CBenchWindow& w) {
        controls::SetWindowText(w.m_pDlg->m_editSend, kSendText);
        w.m_pDlg->OnFrames();
        ReportRefreshCost(*w.m_pDlg);
        const int seconds = bench::Quick() ? 5 : bench::Full() ? 60 : 10;
        // 100 ms polling's gate needs no more than half the sends of 10 ms's.
        return PollAt(w, 10, seconds) && PollAt(w, 100, bench::Full() ? seconds : seconds / 2);
    });
}
