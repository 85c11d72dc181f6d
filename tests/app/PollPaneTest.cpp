// The polling pane of the frame window: statistics per slave as frames come, the reply time-out
// given to the pairing, and the plot following the register the user picks.
#include <QChartView>
#include <QLineSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>

#include "app/frames/FrameDelegate.h"
#include "app/frames/FrameFeed.h"
#include "app/frames/FrameModel.h"
#include "app/polling/PollPane.h"
#include "app/polling/PollStatsView.h"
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
    // Numbers and times start over on each call, so a second call on the same log begins again
    // with frame 1 at 0 ms.
    std::uint64_t index = 0;
    int ms = 0;
    for (const std::uint8_t value : values) {
        log.Add(Frame(++index, linelog::Direction::Sent, WithCrc({1, 3, 0, 0, 0, 1}), ms));
        // The reply carries two data bytes with the high one 0, so the register's value is `value`
        // itself.
        log.Add(Frame(++index, linelog::Direction::Received, WithCrc({1, 3, 2, 0, value}), ms + 5));
        // Requests lie 100 ms apart: three values give requests at 0, 100 and 200 ms and replies
        // at 5, 105 and 205 ms, which makes every response time 5 ms.
        ms += 100;
    }
}

// The cell as the frame table's delegate draws it.
QImage Drawn(const CFrameDelegate& delegate, const QModelIndex& index)
{
    QImage image(200, 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, two drawings of the same cell could
    // differ where the delegate paints nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    delegate.paint(&painter, option, index);
    return image;
}

void Feed(frames::CFrameFeed& feed, bool sent, logtest::Bytes bytes, int atMs)
{
    std::vector<serial::LineEvent> events(1);
    events[0].sent = sent;
    events[0].taken.monoNs = events[0].drained.monoNs = atMs * kMs;
    events[0].bytes = std::move(bytes);
    feed.Take(events);
    // The feed is told that 100 ms have gone by since the bytes came, so they can end as a frame
    // without a further event.
    feed.Flush(atMs * kMs + 100 * kMs);
}

QString Cell(QTableWidget* pTable, int row, int column)
{
    const QTableWidgetItem* pItem = pTable->item(row, column);
    // A cell without an item reads as empty text, so the comparison fails with a message instead
    // of ending in a null pointer.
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
        // The refresh is asked for by hand, so the checks below need not wait for the pane to
        // update itself.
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
        // One point is plotted per answered poll; the last, at index 2, is the 9 of the third
        // reply.
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->at(2).y(), 9.0);

        // Register 1 was never asked for, so its plot is empty. The series pointer taken before is
        // used again, so the pane has to refill the same series and not replace it.
        pane.findChild<QSpinBox*>("plotRegister")->setValue(1);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->count(), 0);
    }

    // The figures are drawn from texts kept per cell and look as the style's delegate draws
    // them, also once polls have changed them.
    void statisticsDrawAsThePlainTable()
    {
        polling::CPollLog log;
        CPollStatsView placed;
        CPollStatsView plain;
        // A view does not take ownership of its delegate, so the view is made its parent and
        // deletes it.
        plain.setItemDelegate(new QStyledItemDelegate(&plain));
        for (CPollStatsView* pView : {&placed, &plain})
            pView->resize(300, 400);
        // The second round adds four polls to the same log, so texts kept from the first round are
        // out of date and must be made anew.
        for (const std::vector<std::uint8_t>& values : {std::vector<std::uint8_t>{7}, {7, 8, 9, 10}}) {
            Poll(log, values);
            for (CPollStatsView* pView : {&placed, &plain})
                pView->Show(log.Stats());
            const QImage want = plain.grab().toImage();
            const QImage got = placed.grab().toImage();
            // Sizes are compared first, since a mere image mismatch would not tell that the views
            // differ in size.
            QCOMPARE(got.size(), want.size());
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1 polls").arg(values.size())));
        }
    }

    // A request drawn while it waits is drawn again as answered once its reply has come.
    void tableRedrawsTheRequestWhenItsReplyComes()
    {
        frames::CFrameFeed feed;
        CFrameModel model(feed.Log(), &feed.Poll());
        CFrameDelegate delegate(model);
        Feed(feed, true, logtest::WithCrc({1, 3, 0, 0, 0, 1}), 0);
        model.Sync();
        // A plain model index is not adjusted when the model changes. It stays usable over the
        // second Sync because the reply does not move the request out of row 0.
        const QModelIndex pair = model.index(0, int(frames::Column::Pair));
        QCOMPARE(pair.data().toString(), QStringLiteral("等待"));
        // This first drawing also lets the delegate keep whatever it caches for the cell, so the
        // last check notices a stale picture that the model's text alone would not show.
        const QImage waiting = Drawn(delegate, pair);
        Feed(feed, false, logtest::WithCrc({1, 3, 2, 0, 7}), 5);
        model.Sync();
        QCOMPARE(pair.data().toString(), QStringLiteral("已应答 #2"));
        QVERIFY(Drawn(delegate, pair) != waiting);
    }

    void timeoutGoesToThePairing()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        QCOMPARE(pane.findChild<QSpinBox*>("replyTimeout")->value(), 1000);
        pane.findChild<QSpinBox*>("replyTimeout")->setValue(250);
        // The spin box counts milliseconds and the rules nanoseconds, hence the factor.
        QCOMPARE(log.Rules().timeoutNs, 250 * kMs);
    }
};

QTEST_MAIN(CPollPaneTest)
#include "PollPaneTest.moc"
