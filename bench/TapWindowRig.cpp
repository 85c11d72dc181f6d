// The tap in its window, on the offscreen platform, for bench/tap_rig.py: forwards between the
// devices A and B at the given rate until SIGINT or SIGTERM, then prints the frames its table
// shows each way, "requests=N replies=M" (A, the master's side, sends the requests).
//
//   parvolin-bench-tapwnd A B RATE
#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameWnd.h"
#include "app/tap/TapWnd.h"

namespace {

volatile std::sig_atomic_t g_bStop = 0;

void OnSignal(int)
{
    g_bStop = 1;
}

int CountDirection(const CFrameModel& model, const char* direction)
{
    const QString wanted = QString::fromUtf8(direction);
    int count = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row, int(frames::Column::Direction)), Qt::DisplayRole).toString() == wanted)
            ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: parvolin-bench-tapwnd A B RATE\n");
        return 2;
    }
    QApplication app(argc, argv);
    CTapWnd wnd([](int) { return std::string(); }, nullptr);
    wnd.m_cboA->setCurrentText(QString::fromLocal8Bit(argv[1]));
    wnd.m_cboB->setCurrentText(QString::fromLocal8Bit(argv[2]));
    wnd.m_cboBaud->setCurrentText(QString::fromLocal8Bit(argv[3]));
    wnd.show();
    wnd.m_btnStart->click();
    if (!wnd.IsRunning()) {
        std::fprintf(stderr, "the tap did not start: %s\n", qPrintable(wnd.StatusText()));
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&app] {
        if (g_bStop) app.quit();
    });
    watch.start(50);
    std::printf("started\n");
    std::fflush(stdout);
    app.exec();
    // What the readers took before the stop reaches the table first.
    QTimer::singleShot(2 * CTapWnd::kIntakeMs + 50, &app, &QApplication::quit);
    app.exec();
    const CFrameModel& model = *wnd.m_pFrameWnd->Model();
    std::printf("requests=%d replies=%d\n", CountDirection(model, frames::kAtoB), CountDirection(model, frames::kBtoA));
    return 0;
}
