// The precise timer's ticks after the window's thread was held past a tick's due time.
#include <chrono>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "framework/ExactTimer.h"

using Clock = std::chrono::steady_clock;

namespace {

// The ticks run in an event loop of their own: Qt Test's waits sleep between their turns of the
// loop, which would make the ticks late by themselves.
void Record(std::vector<Clock::time_point>& ticks, QEventLoop& loop, std::size_t nTicks)
{
    ticks.push_back(Clock::now());
    if (ticks.size() == nTicks)
        loop.quit();
}

void RunFor(QEventLoop& loop, int nMs)
{
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

class CExactTimerTest : public QObject {
    Q_OBJECT

private slots:
    // The window's thread held between the timer's own tick and the moment that tick was to
    // run (as a repaint may hold it): that tick runs late, and the next must not follow it
    // closer than half a period, as a catch-up to the old schedule would (two sends that the
    // peer takes for one frame).
    void aLateTickRestartsThePeriod()
    {
        constexpr int kPeriodMs = 20;
        QObject window;
        std::vector<Clock::time_point> ticks;
        QEventLoop loop;
        CExactTimer timer(&window, [&] { Record(ticks, loop, 8); });
        QTimer* pOwn = window.findChild<QTimer*>();
        QVERIFY(pOwn);
        int nOwnTicks = 0;
        QObject::connect(pOwn, &QTimer::timeout, [&nOwnTicks] {
            if (++nOwnTicks == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs * 17 / 20));
        });
        timer.Start(kPeriodMs);
        RunFor(loop, 5000);
        QCOMPARE(ticks.size(), 8u);
        timer.Stop();
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(ticks[i] - ticks[i - 1]);
            QVERIFY2(gap >= std::chrono::milliseconds(kPeriodMs / 2),
                     qPrintable(QStringLiteral("tick %1 came %2 us after the one before")
                                    .arg(i).arg(gap.count())));
        }
    }

    // Without a late tick the period is kept: ten ticks take ten periods, not more.
    void onTimeTicksKeepThePeriod()
    {
        constexpr int kPeriodMs = 20;
        std::vector<Clock::time_point> ticks;
        QEventLoop loop;
        CExactTimer timer(nullptr, [&] { Record(ticks, loop, 10); });
        const Clock::time_point start = Clock::now();
        timer.Start(kPeriodMs);
        RunFor(loop, 5000);
        QCOMPARE(ticks.size(), 10u);
        timer.Stop();
        QVERIFY(!timer.IsActive());
        const auto tenth = std::chrono::duration_cast<std::chrono::milliseconds>(ticks[9] - start);
        QVERIFY2(tenth >= std::chrono::milliseconds(10 * kPeriodMs), qPrintable(QString::number(tenth.count())));
    }
};

QTEST_GUILESS_MAIN(CExactTimerTest)
#include "ExactTimerTest.moc"
