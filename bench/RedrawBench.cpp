// What one refresh of the frame window's tables costs, and of it the drawing of the part that
// differs between two ways of drawing it: the frame table as rows come at its bottom and the
// view follows them, with its own scroll bar and with a plain one; the polling statistics as a
// poll every 10 ms changes their figures, with their own delegate and with the style's. The
// variants run in turn, round after round, so a change of the machine's load falls on each.
//
//   parvolin-bench-redraw [-style NAME]    on the offscreen platform unless QT_QPA_PLATFORM says
#include <time.h>

#include <chrono>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include "BenchResults.h"
#include "Stats.h"
#include "app/frames/FrameTable.h"
#include "app/pollview/PollStatsView.h"
#include "polling/PollStats.h"

namespace {

constexpr int kRounds = 3;
constexpr int kColumns = 11;
constexpr int kRowsPerRefresh = 2;  // 20 frames a second at the window's ten refreshes a second

double ProcessCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Times the paint events of one widget, from their delivery to their end: the raster engine's
// thread pool, which a large fill wakes, is waited for within it.
class CTimedApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* pReceiver, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Paint || (pReceiver != m_pWatched && pReceiver != m_pShown))
            return QApplication::notify(pReceiver, pEvent);
        m_bShown = m_bShown || pReceiver == m_pShown;
        if (pReceiver != m_pWatched)
            return QApplication::notify(pReceiver, pEvent);
        const auto start = std::chrono::steady_clock::now();
        const bool bDone = QApplication::notify(pReceiver, pEvent);
        m_fPaintUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++m_nPaints;
        return bDone;
    }

    QObject* m_pWatched = nullptr;
    QObject* m_pShown = nullptr;  // drawn once a refresh is on the screen
    bool m_bShown = false;
    double m_fPaintUs = 0;
    int m_nPaints = 0;
};

CTimedApp* App()
{
    return static_cast<CTimedApp*>(QCoreApplication::instance());
}

// Rows of eleven short texts that only ever come at the end, as frames do.
class CRowsModel : public QAbstractTableModel {
public:
    explicit CRowsModel(int nRows) : m_nRows(nRows) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_nRows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1 %2").arg(index.row()).arg(index.column());
    }

    void Add(int nCount)
    {
        beginInsertRows({}, m_nRows, m_nRows + nCount - 1);
        m_nRows += nCount;
        endInsertRows();
    }

private:
    int m_nRows;
};

// Per refresh: the program's CPU (every thread), and the watched widget's paint time.
struct Refreshes {
    std::vector<double> cpuUs;
    std::vector<double> paintUs;
    int nPainted = 0;
};

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QTest::qWait(20);
}

// Runs `refresh` `nRefreshes` times, each until `pShown` has been drawn and what the drawing
// posted has been handled; none when it is not drawn within a second.
Refreshes Measure(QWidget* pWatched, QWidget* pShown, int nRefreshes, const std::function<void(int)>& refresh)
{
    Refreshes result;
    App()->m_pWatched = pWatched;
    App()->m_pShown = pShown;
    for (int i = 0; i < nRefreshes; ++i) {
        App()->m_fPaintUs = 0;
        App()->m_nPaints = 0;
        App()->m_bShown = false;
        const double fStart = ProcessCpuUs();
        refresh(i);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!App()->m_bShown && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents();
        if (!App()->m_bShown)
            return {};
        QCoreApplication::processEvents();
        result.cpuUs.push_back(ProcessCpuUs() - fStart);
        result.paintUs.push_back(App()->m_fPaintUs);
        result.nPainted += App()->m_nPaints > 0;
    }
    App()->m_pWatched = App()->m_pShown = nullptr;
    return result;
}

Refreshes MeasureTable(int nKept, bool bPlainBar)
{
    CRowsModel model(nKept);
    CFrameTable table;
    if (bPlainBar)
        table.setVerticalScrollBar(new QScrollBar(Qt::Vertical));
    table.setModel(&model);
    table.resize(900, 600);
    table.show();
    if (!QTest::qWaitForWindowExposed(&table))
        return {};
    table.ScrollToNewest();
    Settle();
    return Measure(table.verticalScrollBar(), table.viewport(), 200, [&](int) {
        model.Add(kRowsPerRefresh);
        table.ScrollToNewest();
    });
}

// The figures after `nPolls` polls of one slave at 10 ms, one in fifty timed out.
polling::CPollStats StatsAfter(int nPolls)
{
    polling::CSlaveStats slave;
    slave.slave = 1;
    slave.requests = std::uint64_t(nPolls);
    slave.timeouts = std::uint64_t(nPolls / 50);
    slave.replies = slave.validReplies = slave.requests - slave.timeouts;
    slave.response.count = slave.replies;
    slave.response.minNs = 1'800'000;
    slave.response.medianNs = 2'400'000 + (nPolls % 7) * 10'000;
    slave.response.p95Ns = 3'100'000 + (nPolls % 13) * 10'000;
    slave.response.p99Ns = 3'900'000 + (nPolls % 29) * 10'000;
    slave.response.maxNs = 5'200'000;
    polling::CSlaveStats total = slave;
    total.slave = -1;
    return {total, {slave}};
}

Refreshes MeasureStats(bool bPlainDelegate)
{
    CPollStatsView view;
    if (bPlainDelegate)
        view.setItemDelegate(new QStyledItemDelegate(&view));
    view.resize(300, view.minimumHeight());
    view.Show(StatsAfter(1000));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    Settle();
    // Ten polls between two refreshes of the window.
    return Measure(view.viewport(), view.viewport(), 200, [&](int i) { view.Show(StatsAfter(1010 + 10 * i)); });
}

std::string RoundsText(const std::vector<double>& medians)
{
    std::string text;
    for (const double median : medians)
        text += (text.empty() ? "" : " / ") + bench::Fixed(median, 0);
    return text;
}

// Each variant's medians, round by round, of the refresh and of the watched widget's drawing.
void Report(const std::string& section, const std::string& what, const std::vector<Refreshes>& rounds)
{
    std::vector<double> cpu, paint, allCpu, allPaint;
    int nPainted = 0;
    std::size_t nRefreshes = 0;
    for (const Refreshes& round : rounds) {
        cpu.push_back(bench::Median(round.cpuUs));
        paint.push_back(bench::Median(round.paintUs));
        allCpu.insert(allCpu.end(), round.cpuUs.begin(), round.cpuUs.end());
        allPaint.insert(allPaint.end(), round.paintUs.begin(), round.paintUs.end());
        nPainted += round.nPainted;
        nRefreshes += round.cpuUs.size();
    }
    // The mean too: a part drawn whole in one refresh of ten leaves the median as it is.
    const double fMean = std::accumulate(allCpu.begin(), allCpu.end(), 0.0) / double(allCpu.size());
    bench::Report(section, what + ", CPU per refresh, median / mean (round medians " + RoundsText(cpu) + ")",
                  bench::Fixed(bench::Median(allCpu), 0) + " / " + bench::Fixed(fMean, 0) + " us");
    bench::Report(section, what + ", of it drawing, median (round medians " + RoundsText(paint) + "), drawn in " +
                      std::to_string(nPainted) + " of " + std::to_string(nRefreshes) + " refreshes",
                  bench::Fixed(bench::Median(allPaint), 0) + " us");
}

// Both ways in turn, round after round, each reported as `what`, then its way; false when a
// window did not show or a refresh was not drawn.
bool Compare(const std::string& what, const std::string (&ways)[2], const std::function<Refreshes(bool)>& measure)
{
    std::vector<Refreshes> rounds[2];
    for (int i = 0; i < kRounds; ++i) {
        for (const bool bOther : {false, true}) {
            rounds[bOther].push_back(measure(bOther));
            if (rounds[bOther].back().cpuUs.empty())
                return false;
        }
    }
    const std::string where = ", " + QGuiApplication::platformName().toStdString() + ", style " +
                              QApplication::style()->name().toStdString();
    for (const bool bOther : {false, true})
        Report("redraw", what + ", " + ways[bOther] + where, rounds[bOther]);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CTimedApp app(argc, argv);
    for (const int nKept : {50, 200, 40000}) {
        if (!Compare("frame table from " + std::to_string(nKept) + " rows", {"its scroll bar", "a plain scroll bar"},
                     [nKept](bool bPlain) { return MeasureTable(nKept, bPlain); }))
            return 1;
    }
    const bool bStats = Compare("polling statistics", {"their delegate", "the style's delegate"}, MeasureStats);
    return bStats ? 0 : 1;
}
