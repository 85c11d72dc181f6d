// The frame table view draws only the rows that came when rows only came, and keeps the scroll
// range exactly as a plain table view keeps it; its scroll bar draws exactly what a plain one
// draws, and draws again only when what it shows has changed. Shown offscreen beside plain ones.
#include <QBackingStore>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include "app/frames/FrameTable.h"
#include "app/frames/LazyScrollBar.h"

namespace {

constexpr int kColumns = 11;

// Collects what a widget is asked to draw.
class CPaintLog : public QObject {
public:
    explicit CPaintLog(QWidget* pWidget) { pWidget->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_drawn += static_cast<QPaintEvent*>(pEvent)->region();
        return false;
    }

    QRegion m_drawn;
};

void AddRows(QStandardItemModel& model, int count)
{
    for (int i = 0; i < count; ++i) {
        QList<QStandardItem*> row;
        for (int column = 0; column < kColumns; ++column)
            row << new QStandardItem(QStringLiteral("%1 %2").arg(model.rowCount()).arg(column));
        model.appendRow(row);
    }
}

// A view of `model` wide enough in its columns that both scroll bars show, once rows overflow.
void ShowView(QTableView& view, QStandardItemModel& model, int height = 300)
{
    view.setModel(&model);
    for (int column = 0; column < kColumns; ++column)
        view.setColumnWidth(column, 90);
    view.resize(400, height);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// A vertical bar's range from 0, its page and its value.
struct Step {
    int maximum;
    int page;
    int value;
};

void Apply(QScrollBar& bar, const Step& step)
{
    bar.setRange(0, step.maximum);
    bar.setPageStep(step.page);
    bar.setValue(step.value);
}

// A bar of its own window, away from the pointer: nothing but the test draws it again.
void ShowBar(QScrollBar& bar)
{
    bar.resize(16, 400);
    bar.move(200, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

// Lets the delayed layout and the paint it asked for happen.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

}  // namespace

class CFrameTableTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheScrollRangeOfAPlainView_data()
    {
        QTest::addColumn<QList<int>>("steps");  // rows added (> 0) or taken from the top (< 0)
        QTest::addColumn<int>("height");
        QTest::newRow("a few, no scroll bar yet") << QList<int>{3, 2} << 300;
        QTest::newRow("the bar comes") << QList<int>{5, 40} << 300;
        QTest::newRow("rows come while the bar shows") << QList<int>{40, 1, 3, 2, 100} << 300;
        QTest::newRow("the oldest go while new ones come") << QList<int>{60, -5, 7, -1, 1} << 300;
        QTest::newRow("a view lower than a row") << QList<int>{5, 1, 2} << 40;
    }

    void keepsTheScrollRangeOfAPlainView()
    {
        QFETCH(QList<int>, steps);
        QFETCH(int, height);
        QStandardItemModel model(0, kColumns);
        QStandardItemModel plainModel(0, kColumns);
        CFrameTable table;
        QTableView plain;
        ShowView(table, model, height);
        ShowView(plain, plainModel, height);
        for (const int step : steps) {
            for (QStandardItemModel* pModel : {&model, &plainModel}) {
                if (step > 0)
                    AddRows(*pModel, step);
                else
                    pModel->removeRows(0, -step);
            }
            table.ScrollToNewest();
            plain.scrollToBottom();
            Settle();
            QCOMPARE(table.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
            QCOMPARE(table.verticalScrollBar()->pageStep(), plain.verticalScrollBar()->pageStep());
            QCOMPARE(table.verticalScrollBar()->value(), plain.verticalScrollBar()->value());
            QCOMPARE(table.verticalScrollBar()->isVisible(), plain.verticalScrollBar()->isVisible());
            QCOMPARE(table.rowAt(0), plain.rowAt(0));
        }
    }

    void drawsOnlyTheRowsThatCame_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("rows fit, no scroll bar") << 5;
        QTest::newRow("scroll bar, new rows out of view") << 200;
    }

    void drawsOnlyTheRowsThatCame()
    {
        QFETCH(int, before);
        QStandardItemModel model(0, kColumns);
        CFrameTable table;
        ShowView(table, model);
        AddRows(model, before);
        Settle();
        CPaintLog rows(table.viewport());
        AddRows(model, 2);
        Settle();
        QVERIFY(!rows.m_drawn.intersects(table.visualRect(model.index(0, 0))));
        const QRect added = table.visualRect(model.index(before + 1, 0));
        QCOMPARE(rows.m_drawn.contains(added.center()), table.viewport()->rect().contains(added.center()));
    }

    void followingTheNewestDrawsLittleOfTheScrollBar()
    {
        QStandardItemModel model(0, kColumns);
        CFrameTable table;
        ShowView(table, model);
        AddRows(model, 200);
        Settle();
        table.scrollToBottom();
        Settle();
        QScrollBar* pBar = table.verticalScrollBar();
        CPaintLog bar(pBar);
        // As the frame window does it: the newest rows, then at once the view follows them.
        for (int i = 0; i < 5; ++i) {
            AddRows(model, 2);
            table.ScrollToNewest();
            Settle();
        }
        QCOMPARE(pBar->value(), pBar->maximum());
        // At most the slider's end of the bar, never its whole length each time.
        QVERIFY2(bar.m_drawn.boundingRect().height() < pBar->height() / 2,
                 qPrintable(QString::number(bar.m_drawn.boundingRect().height())));
    }

    // Whole or in part, the bar looks exactly as a plain one.
    void drawsAsAPlainScrollBar_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("part");
        QTest::newRow("top, whole") << 0 << QRect();
        QTest::newRow("middle, whole") << 37 << QRect();
        QTest::newRow("bottom, whole") << 100 << QRect();
        QTest::newRow("middle, a part") << 37 << QRect(0, 45, 16, 150);
    }

    void drawsAsAPlainScrollBar()
    {
        QFETCH(int, value);
        QFETCH(QRect, part);
        CLazyScrollBar lazy(Qt::Vertical);
        QScrollBar plain(Qt::Vertical);
        for (QScrollBar* pBar : {static_cast<QScrollBar*>(&lazy), &plain}) {
            pBar->resize(16, 400);
            pBar->setRange(0, 100);
            pBar->setPageStep(30);
            pBar->setValue(value);
        }
        const QRect area = part.isNull() ? lazy.rect() : part;
        QCOMPARE(lazy.grab(area).toImage(), plain.grab(area).toImage());
    }

    // Drawn again step by step, only when a step changed what it shows, the bar shows what it
    // shows drawn whole, which is what a plain one draws.
    void showsTheWholeBarAfterEachStep()
    {
        const Step steps[] = {{100, 30, 37},  {100, 30, 38}, {100, 30, 45}, {140, 30, 140}, {150, 30, 150},
                              {400, 30, 400}, {400, 30, 10}, {100, 60, 0},  {100, 60, 100}, {0, 60, 0}};
        CLazyScrollBar lazy(Qt::Vertical);
        ShowBar(lazy);
        for (const Step& step : steps) {
            Apply(lazy, step);
            Settle();
            const auto* pShown = static_cast<const QImage*>(lazy.backingStore()->paintDevice());
            const QImage whole = lazy.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString what = QStringLiteral("0..%1, page %2, at %3").arg(step.maximum).arg(step.page).arg(step.value);
            const QRect device(QPoint(), lazy.size() * lazy.devicePixelRatio());
            QVERIFY2(pShown->copy(device).convertToFormat(QImage::Format_RGB32) == whole, qPrintable(what));
        }
    }

    // A refresh draws the bar again when what it shows has changed, and not at all when its
    // changes leave the slider and both ends as they were.
    void drawsAgainOnlyWhenItsLookChanged()
    {
        struct Case {
            const char* what;
            Step from;
            QList<Step> turn;  // within one turn of the event loop
            bool drawn;
        };
        const Case cases[] = {
            {"range, page and value grow alike", {100, 30, 50}, {{200, 30, 50}, {200, 60, 50}, {200, 60, 100}}, false},
            {"a value and back", {100, 30, 50}, {{100, 30, 80}, {100, 30, 50}}, false},
            {"the slider moves", {100, 30, 50}, {{100, 30, 60}}, true},
            {"the slider grows", {100, 30, 50}, {{100, 60, 50}}, true},
            {"the end is reached, the slider in place", {10000, 30, 9999}, {{10000, 30, 10000}}, true},
            {"the start is left, the slider in place", {10000, 30, 0}, {{10000, 30, 1}}, true},
        };
        for (const Case& c : cases) {
            CLazyScrollBar lazy(Qt::Vertical);
            Apply(lazy, c.from);
            ShowBar(lazy);
            Settle();
            CPaintLog drawn(&lazy);
            for (const Step& step : c.turn)
                Apply(lazy, step);
            Settle();
            QVERIFY2(drawn.m_drawn.isEmpty() != c.drawn, c.what);
        }
    }

    void aRemovalDrawsEverything()
    {
        QStandardItemModel model(0, kColumns);
        CFrameTable table;
        ShowView(table, model);
        AddRows(model, 5);
        Settle();
        CPaintLog rows(table.viewport());
        model.removeRows(0, 1);
        AddRows(model, 1);
        Settle();
        QVERIFY(rows.m_drawn.intersects(table.visualRect(model.index(0, 0))));
    }
};

QTEST_MAIN(CFrameTableTest)
#include "FrameTableTest.moc"
