// The polling pane of the frame window: statistics per slave as frames come, the reply time-out
// given to the pairing, and the plot following the register the user picks.
#include <QChartView>
#include <QLineSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "app/polling/PollPane.h"
#include "LogFrames.h"

namespace {

using logtest::kMs;
using logtest::WithCrc;

linelog::Frame Frame(std::uint64_t index, linelog::Direction direction,
                     logtest::Bytes bytes, int atMs)
{
    return logtest::MakeFrame(index, direction, std::move(bytes), atMs, atMs);
}

// Slave 1 asked for register 0 `values.size()` times, each answered 5 ms later.
void Poll(polling::CPollLog& log, const std::vector<std::uint8_t>& values)
{
    std::uint64_t index = 0;
    int ms = 0;
    for (const std::uint8_t value : values) {
        log.Add(Frame(++index, linelog::Direction::Sent, WithCrc({1, 3, 0, 0, 0, 1}), ms));
        log.Add(Frame(++index, linelog::Direction::Received, WithCrc({1, 3, 2, 0, value}), ms + 5));
        ms += 100;
    }
}

QString Cell(QTableWidget* pTable, int row, int column)
{
    const QTableWidgetItem* pItem = pTable->item(row, column);
    return pItem ? pItem->text() : QString();
}

}  // namespace

class CPollPaneTest : public QObject {
    Q_OBJECT
private slots:
    void statisticsAndPlotFollowTheLog()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        pane.show();
        Poll(log, {7, 8, 9});
        pane.Refresh();
        auto* pStats = pane.findChild<QTableWidget*>("pollStats");
        QVERIFY(pStats);
        QCOMPARE(pStats->columnCount(), 2);                           // all, and slave 1
        QCOMPARE(pStats->horizontalHeaderItem(1)->text(), QStringLiteral("从站1"));
        QCOMPARE(pStats->verticalHeaderItem(0)->text(), QStringLiteral("请求"));
        QCOMPARE(Cell(pStats, 0, 0), QStringLiteral("3"));            // requests, all slaves
        QCOMPARE(pStats->verticalHeaderItem(9)->text(), QStringLiteral("中位ms"));
        QCOMPARE(Cell(pStats, 9, 1), QStringLiteral("5.00"));         // median response, slave 1
        auto* pSeries = pane.findChild<QChartView*>()->chart()->series().value(0);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->count(), 3);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->at(2).y(), 9.0);

        pane.findChild<QSpinBox*>("plotRegister")->setValue(1);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->count(), 0);
    }

    void timeoutGoesToThePairing()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        QCOMPARE(pane.findChild<QSpinBox*>("replyTimeout")->value(), 1000);
        pane.findChild<QSpinBox*>("replyTimeout")->setValue(250);
        QCOMPARE(log.Rules().timeoutNs, 250 * kMs);
    }
};

QTEST_MAIN(CPollPaneTest)
#include "PollPaneTest.moc"
