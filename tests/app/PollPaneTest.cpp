// The polling pane of the frame window: statistics per slave as frames come, the reply time-out
// given to the pairing, and the plot following the register the user picks.
#include <QChartView>
#include <QCheckBox>
#include <QLineSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>

#include <random>

#include "app/frames/FrameDelegate.h"
#include "app/frames/FrameFeed.h"
#include "app/frames/FrameModel.h"
#include "app/pollview/PollPane.h"
#include "app/pollview/PollStatsView.h"
#include "app/pollview/ReducedSeries.h"
#include "LogFrames.h"

namespace {

using logtest::kMs;
using logtest::WithCrc;

// Both times of the frame are `atMs`, so it takes no line time and a reply placed 5 ms after its
// request measures exactly 5 ms.
linelog::CFrame Frame(std::uint64_t index, linedata::EDirection direction,
                     logtest::Bytes bytes, int atMs)
{
    return logtest::MakeFrame(index, direction, std::move(bytes), atMs, atMs);
}

// Slave 1 asked for register 0 `values.size()` times, each answered 5 ms later.
void Poll(polling::CPollLog& log, const std::vector<std::uint8_t>& values)
{
    // Numbers and times start anew with each call. Two values give frames 1 to 4 at 0, 5, 100 and
    // 105 ms.
    std::uint64_t index = 0;
    int ms = 0;
    for (const std::uint8_t value : values) {
        log.Add(Frame(++index, linedata::EDirection::kSent, WithCrc({1, 3, 0, 0, 0, 1}), ms));
        log.Add(Frame(++index, linedata::EDirection::kReceived, WithCrc({1, 3, 2, 0, value}), ms + 5));
        ms += 100;
    }
}

// The cell as the frame table's delegate draws it.
QImage Drawn(const CFrameDelegate& delegate, const QModelIndex& index)
{
    QImage image(200, 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, two drawings of the same cell could
    // differ wherever the delegate paints nothing.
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
    const linedata::CStamp at{atMs * kMs, 0};
    feed.Add({sent ? linedata::EDirection::kSent : linedata::EDirection::kReceived, at, at, std::move(bytes)});
    // Moving the feed's time 100 ms past the chunk ends the frame without waiting for further
    // bytes, so the model can show it at the next Sync.
    feed.Flush(atMs * kMs + 100 * kMs);
}

QString Cell(QTableWidget* pTable, int row, int column)
{
    // A cell that was never filled has no item. It reads as empty text, so a comparison fails
    // instead of the test crashing.
    const QTableWidgetItem* pItem = pTable->item(row, column);
    return pItem ? pItem->text() : QString();
}

// A slave that answers every read of register 0 5 ms after it, one poll each 10 ms, with the
// frames numbered on from one call to the next.
class CPoller {
public:
    // Only a reference is kept, so the log must outlive the poller.
    explicit CPoller(polling::CPollLog& log) : m_log(log) {}
    void Poll(std::uint16_t value)
    {
        m_log.Add(Frame(++m_nIndex, linedata::EDirection::kSent, WithCrc({1, 3, 0, 0, 0, 1}), m_nMs));
        // The register goes out high byte first: 100 becomes 0x00 0x64. The casts cut the value to
        // its two bytes, so the full range up to 0xFFFF can be sent.
        m_log.Add(Frame(++m_nIndex, linedata::EDirection::kReceived,
                        WithCrc({1, 3, 2, std::uint8_t(value >> 8), std::uint8_t(value)}), m_nMs + 5));
        m_nMs += 10;
    }
    // Keeps the newest `polls` polls.
    void Keep(std::uint64_t polls)
    {
        // A poll is two frames. After 3200 polls with 3000 to keep, the newest frame is 6400 and
        // the trim starts at 401, leaving 6000 frames. The test also stops the unsigned
        // subtraction from wrapping while the log is still short.
        if (m_nIndex > 2 * polls)
            m_log.Trim(m_nIndex - 2 * polls + 1);
    }

private:
    polling::CPollLog& m_log;
    std::uint64_t m_nIndex = 0;
    int m_nMs = 0;
};

using plot::CSeriesPoint;

// (ms, value) pairs, for tables of points.
using Points = std::vector<std::pair<int, int>>;

std::deque<CSeriesPoint> ToSeries(const Points& points)
{
    std::deque<CSeriesPoint> series;
    for (const auto& [ms, value] : points)
        series.push_back({ms * kMs, 0, value});
    return series;
}

Points ToPairs(const std::vector<CSeriesPoint>& points)
{
    Points pairs;
    // The points made here lie on whole milliseconds, so the division loses nothing. The field
    // between time and value is left out of the comparison.
    for (const CSeriesPoint& point : points)
        pairs.emplace_back(int(point.monoNs / kMs), point.value);
    return pairs;
}

std::vector<CSeriesPoint> DrawnOf(const std::deque<plot::Column>& columns)
{
    std::vector<CSeriesPoint> drawn;
    for (const plot::Column& column : columns)
        plot::AppendDrawn(column, drawn);
    return drawn;
}

// The drawn points after `edit`, as a plot applies it to those it drew before.
void Apply(const plot::SeriesEdit& edit, const plot::CReducedSeries& series, std::vector<CSeriesPoint>& drawn)
{
    // For a whole redraw the counts and points for the two ends are not looked at.
    if (edit.bWhole) {
        drawn = series.Drawn();
        return;
    }
    // The front is settled before the back, and the drop counts refer to points already drawn.
    // From a, b, c, d, dropping one at each end with x in front and y, z behind gives x, b, c, y,
    // z. A count larger than the list would erase out of range.
    drawn.erase(drawn.begin(), drawn.begin() + std::ptrdiff_t(edit.dropFront));
    drawn.insert(drawn.begin(), edit.front.begin(), edit.front.end());
    drawn.erase(drawn.end() - std::ptrdiff_t(edit.dropBack), drawn.end());
    drawn.insert(drawn.end(), edit.back.begin(), edit.back.end());
}

bool SameColumns(const std::deque<plot::Column>& a, const std::deque<plot::Column>& b)
{
    const auto same = [](const plot::Column& x, const plot::Column& y) {
        return x.slot == y.slot && x.count == y.count && x.low.monoNs == y.low.monoNs &&
               x.low.value == y.low.value && x.high.monoNs == y.high.monoNs && x.high.value == y.high.value;
    };
    // Both ends of both lists are passed, so lists of different length are unequal rather than
    // compared up to the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

QList<QPointF> PlotPoints(const plot::CReducedSeries& series)
{
    QList<QPointF> list;
    // The origin is subtracted while the times are still integers, which keeps large clock values
    // exact, and only the small difference becomes seconds.
    for (const CSeriesPoint& point : series.Drawn())
        list.append({double(point.monoNs - series.OriginNs()) / 1e9, double(point.value)});
    return list;
}

QLineSeries* PlotSeries(const CPollPane& pane)
{
    // The cast is unchecked: the chart's first series has to be the line series. The chart keeps
    // ownership of it.
    return static_cast<QLineSeries*>(pane.findChild<QChartView*>()->chart()->series().value(0));
}

int PlotWidth(const CPollPane& pane)
{
    return int(pane.findChild<QChartView*>()->chart()->plotArea().width());
}

}  // namespace

// Lets tables of points pass through addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Points)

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
        QCOMPARE(pStats->verticalHeaderItem(11)->text(), QStringLiteral("中位ms"));
        QCOMPARE(Cell(pStats, 11, 1), QStringLiteral("5.00"));         // median response, slave 1
        auto* pSeries = pane.findChild<QChartView*>()->chart()->series().value(0);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->count(), 3);
        QCOMPARE(static_cast<QLineSeries*>(pSeries)->at(2).y(), 9.0);

        // Register 1 was never polled, so the plot must become empty, and by the choice alone, as
        // no Refresh follows.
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
        // A view does not take ownership of its delegate, so the view is given as parent to have
        // it deleted.
        plain.setItemDelegate(new QStyledItemDelegate(&plain));
        for (CPollStatsView* pView : {&placed, &plain})
            pView->resize(300, 400);
        // The second set goes into the same log and the same views. Texts that `placed` kept from
        // its first drawing would then show up as a difference from `plain`.
        for (const std::vector<std::uint8_t>& values : {std::vector<std::uint8_t>{7}, {7, 8, 9, 10}}) {
            Poll(log, values);
            for (CPollStatsView* pView : {&placed, &plain})
                pView->Show(log.Stats());
            const QImage want = plain.grab().toImage();
            const QImage got = placed.grab().toImage();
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
        const QModelIndex pair = model.index(0, int(frames::Column::Pair));
        QCOMPARE(pair.data().toString(), QStringLiteral("等待"));
        const QImage waiting = Drawn(delegate, pair);
        // The same model, delegate and index serve both drawings, so a picture kept from the
        // waiting state would be noticed. The #2 in the text below is the reply's frame number.
        Feed(feed, false, logtest::WithCrc({1, 3, 2, 0, 7}), 5);
        model.Sync();
        QCOMPARE(pair.data().toString(), QStringLiteral("已应答 #2"));
        QVERIFY(Drawn(delegate, pair) != waiting);
    }

    void reductionKeepsEachColumnsLowAndHigh_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("widthMs");
        QTest::addColumn<Points>("drawn");
        QTest::newRow("none") << Points{} << 2 << Points{};
        QTest::newRow("one point") << Points{{3, 4}} << 2 << Points{{3, 4}};
        QTest::newRow("a pair per column") << Points{{0, 5}, {1, 9}, {2, 2}, {3, 7}} << 2
                                           << Points{{0, 5}, {1, 9}, {2, 2}, {3, 7}};
        QTest::newRow("high before low, in time order") << Points{{0, 9}, {1, 5}} << 2 << Points{{0, 9}, {1, 5}};
        // All five points fall in one column of 10 ms. The high of 8 occurs at 1 and 4 ms and the
        // earlier one is kept; the low is -1 at 2 ms. The two are drawn in time order, not low
        // first.
        QTest::newRow("only the extremes of many") << Points{{0, 3}, {1, 8}, {2, -1}, {3, 6}, {4, 8}} << 10
                                                   << Points{{1, 8}, {2, -1}};
        // Low and high are the same point here, and it must not be drawn twice.
        QTest::newRow("equal values, the earliest once") << Points{{0, 4}, {1, 4}, {2, 4}} << 10 << Points{{0, 4}};
        // At 2 ms per column the points fall in slots 0 and 4. The slots between them add no
        // points.
        QTest::newRow("empty columns between") << Points{{0, 1}, {9, 2}} << 2 << Points{{0, 1}, {9, 2}};
        // At 5 ms per column the point at 4 ms belongs to slot 0, but it comes after slot 2 was
        // begun. It joins slot 2 as its low, so the earlier column stays as it was.
        QTest::newRow("out of time order, into the last column") << Points{{0, 1}, {10, 2}, {4, 0}} << 5
                                                                 << Points{{0, 1}, {4, 0}, {10, 2}};
    }
    void reductionKeepsEachColumnsLowAndHigh()
    {
        QFETCH(Points, points);
        QFETCH(int, widthMs);
        QFETCH(Points, drawn);
        QCOMPARE(ToPairs(DrawnOf(plot::ReduceToColumns(ToSeries(points), 0, widthMs * kMs))), drawn);
    }

    // A series that grows and loses its oldest points, followed step by step: the edits bring
    // the drawn points to what the columns draw, the columns stay the exact reduction of the
    // points, span at most the pixels, and once the span is steady no edit redraws the whole.
    void reducedSeriesFollowsByItsEnds_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("added");  // points per step
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("steadyAppends");
        QTest::newRow("a point per column") << 512 << 3 << 100 << true;
        QTest::newRow("many points per column") << 100 << 10 << 4000 << true;
        // 1000 points over 50 columns are about 20 to a column, so the 200 points trimmed in a
        // step take some ten columns with them.
        QTest::newRow("columns dropped at once") << 50 << 200 << 1000 << true;
        QTest::newRow("one column") << 1 << 2 << 5 << false;
        QTest::newRow("growing, never trimmed") << 64 << 7 << 0 << false;
    }
    void reducedSeriesFollowsByItsEnds()
    {
        QFETCH(int, columns);
        QFETCH(int, added);
        QFETCH(int, kept);
        QFETCH(bool, steadyAppends);
        // The fixed seed repeats the same values on each run, so a step named in a failure can be
        // reached again.
        std::minstd_rand random(7);
        std::uniform_int_distribution<int> value(-300, 300);
        std::deque<CSeriesPoint> points;
        plot::CReducedSeries series;
        std::vector<CSeriesPoint> drawn;
        std::int64_t ms = 0;
        int wholeInSteadyHalf = 0;
        // The second half must lie wholly after trimming has begun. With 4000 kept and 10 added
        // there are 822 steps: trimming starts at step 400 and the half at 411.
        const int steps = 2 * (kept / added + 1) + 20;
        for (int step = 0; step < steps; ++step) {
            for (int i = 0; i < added; ++i, ms += 10)
                points.push_back({ms * kMs, 0, value(random)});
            // Zero for `kept` means no trimming, not an empty series.
            while (kept > 0 && int(points.size()) > kept)
                points.pop_front();
            // Each edit builds on the points drawn after the one before, so every Update has to be
            // applied once and in order.
            const plot::SeriesEdit edit = series.Update(points, columns);
            Apply(edit, series, drawn);
            const QString at = QStringLiteral("step %1").arg(step);
            QVERIFY2(ToPairs(drawn) == ToPairs(series.Drawn()), qPrintable(at));
            // Reducing all points afresh, with the origin and width the series has settled on,
            // shows that following step by step left no trace of trimmed points in the columns.
            QVERIFY2(SameColumns(series.Columns(), plot::ReduceToColumns(points, series.OriginNs(), series.WidthNs())),
                     qPrintable(at));
            QVERIFY2(series.Columns().back().slot - series.Columns().front().slot < columns, qPrintable(at));
            if (step >= steps / 2 && edit.bWhole)
                ++wholeInSteadyHalf;
        }
        if (steadyAppends)
            QCOMPARE(wholeInSteadyHalf, 0);
    }

    // The pane's plot draws what its reduction draws, by appending and removing at the ends
    // while the log runs on, and never more than a pair of points per pixel column.
    void plotAppendsAtMostAPairPerPixelColumn()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        pane.resize(500, 600);
        pane.show();
        // The plot's width in pixels sets the number of columns, so the window has to be laid out
        // before the first Refresh.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QLineSeries* pSeries = PlotSeries(pane);
        int replaced = 0;
        // QLineSeries sends this signal when its whole list is replaced, not when points are
        // appended or removed, so it counts the full redraws.
        connect(pSeries, &QLineSeries::pointsReplaced, this, [&replaced] { ++replaced; });
        CPoller poller(log);
        plot::CReducedSeries twin;
        constexpr int kKept = 3000;
        for (int step = 0; step < 40; ++step) {
            // Values run from 100 to 149 except for a single 0xFFFF at step 30. Fewer than 2000
            // polls follow it, so with 3000 kept it is still in the log at the end.
            for (int i = 0; i < 200; ++i)
                poller.Poll(step == 30 && i == 0 ? 0xFFFF : std::uint16_t(100 + (i * 37) % 50));
            poller.Keep(kKept);
            if (step == 25)
                replaced = 0;  // the span is steady from here on
            pane.Refresh();
            // The twin must see the same points and width at each step as the pane does, since its
            // columns depend on what it was given before.
            twin.Update(log.Series(), PlotWidth(pane));
            QCOMPARE(pSeries->points(), PlotPoints(twin));
        }
        QCOMPARE(replaced, 0);
        QVERIFY(pSeries->count() <= 2 * PlotWidth(pane));
        // Without reduction the plot would hold all 3000 kept polls.
        QVERIFY(pSeries->count() < kKept);
        const QList<QPointF> points = pSeries->points();
        QVERIFY2(std::any_of(points.begin(), points.end(), [](const QPointF& p) { return p.y() == 65535; }),
                 "the one high value is drawn");
    }

    void plotIsDrawnAnewWhenTheChoiceChanges()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        pane.show();
        CPoller poller(log);
        poller.Poll(0xFFFF);
        pane.Refresh();
        QLineSeries* pSeries = PlotSeries(pane);
        QCOMPARE(pSeries->at(0).y(), 65535.0);
        // The same 16 bits read as signed are 65535 - 65536 = -1. The count of one shows that the
        // old point was replaced and not added to.
        pane.findChild<QCheckBox*>("plotSigned")->setChecked(true);
        QCOMPARE(pSeries->count(), 1);
        QCOMPARE(pSeries->at(0).y(), -1.0);
    }

    void timeoutGoesToThePairing()
    {
        polling::CPollLog log;
        CPollPane pane(log);
        QCOMPARE(pane.findChild<QSpinBox*>("replyTimeout")->value(), 1000);
        pane.findChild<QSpinBox*>("replyTimeout")->setValue(250);
        // The box counts in milliseconds and the rules in nanoseconds. The new value must be in
        // the log's rules at once, without a Refresh.
        QCOMPARE(log.Rules().timeoutNs, 250 * kMs);
    }
};

QTEST_MAIN(CPollPaneTest)
#include "PollPaneTest.moc"
