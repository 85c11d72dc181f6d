// The finder's pace: every MODBUS slave address, 1 to 247, at one setting (38400 baud, on a pty,
// so that no line time adds to it) with a 100 ms time-out, against the simulated controller as
// slave 17. Prints how long the whole search took, and whether it found the slave.
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "BenchResults.h"
#include "BenchWindow.h"
#include "EventWait.h"
#include "SimThread.h"
#include "app/finder/FinderWnd.h"

namespace {

constexpr int kSlave = 17;
constexpr int kTimeoutMs = 100;
constexpr double kGoalSeconds = 26;

bool Search(bench::CBenchWindow& w)
{
    CTerminalDlg& dlg = *w.m_pDlg;
    dlg.m_port.m_nBaudRate = 38400;
    if (dlg.m_port.Open() != 1)
        return false;
    bench::CSimThread controller(w.m_pty.Master(), {}, {.m_nSlave = kSlave});
    if (!controller.IsServing())
        return false;
    dlg.OnFinder();
    CFinderWnd& finder = *dlg.m_pFinderWnd;
    finder.OverList()->setChecked(false);
    // The gate scans 100 addresses against the goal's share of them; every figure, all 247.
    const int last = bench::Quick() ? 50 : bench::Full() ? 247 : 100;
    finder.FirstAddress()->setValue(1);
    finder.LastAddress()->setValue(last);
    finder.Timeout()->setValue(kTimeoutMs);
    bench::CEventWait wait;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!finder.IsSearching())
            wait.Quit();
    });
    const double startMs = bench::NowMs();
    finder.StartButton()->click();
    watch.start(1);
    wait.Run(std::chrono::seconds(120));
    const double seconds = (bench::NowMs() - startMs) / 1000;
    const QTableWidget& results = *finder.Results();
    const bool bFound = results.rowCount() == 1
                        && results.item(0, CFinderWnd::kAddress)->text() == QString::number(kSlave);
    const double goal = kGoalSeconds * last / 247;
    bench::Report("finder", std::to_string(last) + " addresses at one setting, " + std::to_string(kTimeoutMs)
                                + " ms time-out, pty at 38400 baud",
                  bench::Fixed(seconds, 2) + " s" + (bFound ? ", slave 17 found" : ", slave 17 NOT found"),
                  "<= " + bench::Fixed(goal, 1) + " s", bench::Judge(seconds <= goal && bFound));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, Search);
}
