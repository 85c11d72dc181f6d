// The size the main window opens at: as wide as the receive view's three columns need where
// the screen has room, the template's size where it has not. The frame window at its opening
// size: its frame columns and its statistics in sight. Run on two offscreen screens.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <unistd.h>

#include <chrono>

#include "AppFixture.h"
#include "LogFrames.h"
#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameWnd.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kRows = 40;  // enough for the vertical scroll bar at any size tried

// Fills the view from the line, so that the vertical scroll bar shows.
bool FillView(CAppFixture& fixture, CTestTerminalDlg& dlg)
{
    fixture.m_pty.PeerSend(Bytes(16 * kRows, 0x41));
    return CAppFixture::WaitFor([&] {
        return dlg.m_listRecv->GetItemCount() == kRows && dlg.m_listRecv->verticalScrollBar()->isVisible();
    });
}

QSize TemplateSize(const CTestTerminalDlg& dlg)
{
    return dlg.DialogUnitsToPixels({0, 0, 323, 204}).size();
}

// The frame window at its opening size, shown.
CFrameWnd* OpenFrames(CTestTerminalDlg& dlg)
{
    dlg.m_btnFrames->click();
    CFrameWnd* pFrames = dlg.m_pFrameWnd;
    return pFrames && QTest::qWaitForWindowExposed(pFrames) ? pFrames : nullptr;
}

// The far end sends: while the frame window records, the port is read as bytes come, so they
// are not waited for in the device's queue.
bool PeerSends(CAppFixture& fixture, const logtest::Bytes& bytes)
{
    return write(fixture.m_pty.Master(), bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

// A request for holding registers 3 and 4, and its reply from the far end of the line.
bool RequestTwoRegisters(CAppFixture& fixture, CTestTerminalDlg& dlg)
{
    QTest::keyClicks(dlg.m_editSend, R"(\01\03\00\03\00\02\34\0B)");
    Click(dlg, res::IDC_SEND);
    if (fixture.m_pty.PeerReceive(8, std::chrono::seconds(3)).size() != 8)
        return false;
    return PeerSends(fixture, logtest::WithCrc({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD}));
}

bool TableShows(const CFrameWnd& frames, int rows)
{
    return CAppFixture::WaitFor([&] { return frames.Model()->rowCount() == rows; });
}

int RightEdge(const QTableView& table, frames::Column column)
{
    return table.columnViewportPosition(int(column)) + table.columnWidth(int(column));
}

// Across `cell`, "#" where a column of pixels holds some of the text, else ".": where the glyphs
// stand, whatever the line their baseline is on.
QString InkColumns(const QImage& image, const QRect& cell)
{
    QString columns;
    const QRgb background = image.pixel(cell.right() - 1, cell.top() + 1);
    for (int x = cell.left(); x < cell.right(); ++x) {
        bool ink = false;
        for (int y = cell.top() + 1; y < cell.bottom() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        columns += ink ? QLatin1Char('#') : QLatin1Char('.');
    }
    return columns;
}

// Whether a tooltip asked for at the middle of the cell shows `text`; with none, that none shows.
bool TipShows(QTableView& table, const QModelIndex& index, const QString& text)
{
    QToolTip::hideText();
    if (!CAppFixture::WaitFor([] { return !QToolTip::isVisible(); }))
        return false;
    const QPoint at = table.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
    QApplication::sendEvent(table.viewport(), &help);
    return text.isEmpty() ? !QToolTip::isVisible() : QToolTip::isVisible() && QToolTip::text() == text;
}

}  // namespace

class COpeningSizeTest : public QObject {
    Q_OBJECT
private slots:
    void opensWideEnoughForTheColumnsWhereTheScreenAllows();
    void clearScrollsBackToTheLeftEdge();
    void frameWindowShowsEveryColumnUpToTheResponseTime();
    void cutFrameCellsEndInAnEllipsisAndShowWholeInTheirTooltip();
    void frameWindowShowsEveryStatisticsRow_data();
    void frameWindowShowsEveryStatisticsRow();
};

void COpeningSizeTest::opensWideEnoughForTheColumnsWhereTheScreenAllows()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg.get()));
    QVERIFY(FillView(fixture, *pDlg));
    CListCtrl& list = *pDlg->m_listRecv;
    const int nColumns = list.header()->length();
    const int nScreen = pDlg->screen()->availableGeometry().width();
    if (nScreen >= 1280) {
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        QVERIFY2(nColumns <= list.viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px, view %2 px").arg(nColumns).arg(list.viewport()->width())));
        QCOMPARE(pDlg->height(), TemplateSize(*pDlg).height());
        // Laid out as any resize lays it out: the buttons against the right edge.
        const QWidget* pClear = pDlg->GetDlgItem(res::IDC_CLEAR);
        QCOMPARE(pClear->geometry().right(), pDlg->width() - 2);
    } else {
        QVERIFY2(nScreen < pDlg->width() - list.width() + nColumns,
                 "a screen with room for the columns belongs to the other case");
        QCOMPARE(pDlg->size(), TemplateSize(*pDlg));
    }
}

void COpeningSizeTest::clearScrollsBackToTheLeftEdge()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg.get()));
    pDlg->resize(400, pDlg->height());
    QVERIFY(FillView(fixture, *pDlg));
    QScrollBar* pSideways = pDlg->m_listRecv->horizontalScrollBar();
    QVERIFY(pSideways->maximum() > 0);
    pSideways->setValue(pSideways->maximum());
    qobject_cast<QPushButton*>(pDlg->GetDlgItem(res::IDC_CLEAR))->click();
    QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);
    QCOMPARE(pSideways->value(), 0);
}

// On a screen 1280 wide: 序号 to 响应(ms) whole, 数据 and 解码 halving the rest of the view.
void COpeningSizeTest::frameWindowShowsEveryColumnUpToTheResponseTime()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg.get()));
    if (pDlg->screen()->availableGeometry().width() < 1280)
        QSKIP("the frame columns need a screen 1280 wide");
    CFrameWnd* pFrames = OpenFrames(*pDlg);
    QVERIFY(pFrames);
    QVERIFY(RequestTwoRegisters(fixture, *pDlg));
    QVERIFY(TableShows(*pFrames, 2));
    QTableView& table = *pFrames->Table();
    const int nView = table.viewport()->width();
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
    QVERIFY2(RightEdge(table, frames::Column::Response) <= nView,
             qPrintable(QStringLiteral("columns to 响应(ms) %1 px, view %2 px")
                            .arg(RightEdge(table, frames::Column::Response)).arg(nView)));
    QCOMPARE(RightEdge(table, frames::Column::Decoded), nView);
    const int nBytes = table.columnWidth(int(frames::Column::Bytes));
    QVERIFY2(std::abs(nBytes - table.columnWidth(int(frames::Column::Decoded))) <= 1,
             qPrintable(QStringLiteral("数据 %1 px, 解码 %2 px").arg(nBytes)
                            .arg(table.columnWidth(int(frames::Column::Decoded)))));
    // Each of them still shows a few bytes and a few words.
    QVERIFY2(nBytes >= table.fontMetrics().horizontalAdvance(QStringLiteral("00 00 00 00 ")), qPrintable(QString::number(nBytes)));
}

// The two-register reply's decoding is wider than its column: its glyphs stand where a plain
// table view puts those of a cut text, its "…" last, and its tooltip holds the whole text; a
// cell that fits has none.
void COpeningSizeTest::cutFrameCellsEndInAnEllipsisAndShowWholeInTheirTooltip()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    CFrameWnd* pFrames = OpenFrames(*pDlg);
    QVERIFY(pFrames);
    QVERIFY(RequestTwoRegisters(fixture, *pDlg));
    QVERIFY(TableShows(*pFrames, 2));
    QTableView& table = *pFrames->Table();
    const QModelIndex decoded = pFrames->Model()->index(1, int(frames::Column::Decoded));
    const QString text = decoded.data().toString();
    QVERIFY2(text.contains(QStringLiteral("[4] ABCD")), qPrintable(text));
    table.scrollTo(decoded);
    QVERIFY(table.fontMetrics().horizontalAdvance(text) > table.visualRect(decoded).width());

    QTest::qWait(50);
    const QRect cell = table.visualRect(decoded);
    const QString drawn = InkColumns(table.viewport()->grab().toImage(), cell);
    QAbstractItemDelegate* pDelegate = table.itemDelegate();
    QStyledItemDelegate plain;
    table.setItemDelegate(&plain);
    const QString plainly = InkColumns(table.viewport()->grab().toImage(), cell);
    table.setItemDelegate(pDelegate);
    QCOMPARE(drawn, plainly);

    QVERIFY(TipShows(table, decoded, text));
    QVERIFY(TipShows(table, pFrames->Model()->index(1, int(frames::Column::Direction)), {}));
}

void COpeningSizeTest::frameWindowShowsEveryStatisticsRow_data()
{
    QTest::addColumn<int>("slaves");
    QTest::newRow("nothing polled yet") << 0;
    QTest::newRow("one slave") << 1;
    QTest::newRow("more slaves than the pane is wide for") << 4;
}

// The statistics' last row, 最长ms, in sight without an inner scroll bar, also where the
// slaves' columns need one across.
void COpeningSizeTest::frameWindowShowsEveryStatisticsRow()
{
    QFETCH(int, slaves);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    CFrameWnd* pFrames = OpenFrames(*pDlg);
    QVERIFY(pFrames);
    auto* pStats = pFrames->findChild<QTableWidget*>("pollStats");
    QVERIFY(pStats);
    for (int slave = 1; slave <= slaves; ++slave) {
        // Replies nobody asked for, a frame gap apart: counted for their slave.
        QVERIFY(PeerSends(fixture, logtest::WithCrc({std::uint8_t(slave), 3, 2, 0, 7})));
        QTest::qWait(100);
    }
    QVERIFY(CAppFixture::WaitFor([&] { return pStats->columnCount() == 1 + slaves; }));
    QTest::qWait(2 * CFrameWnd::kRefreshMs);
    const int nLast = pStats->rowCount() - 1;
    QCOMPARE(pStats->verticalHeaderItem(nLast)->text(), QStringLiteral("最长ms"));
    QVERIFY(!pStats->verticalScrollBar()->isVisible());
    QVERIFY2(pStats->rowViewportPosition(nLast) + pStats->rowHeight(nLast) <= pStats->viewport()->height(),
             qPrintable(QStringLiteral("last row ends at %1 px, view %2 px")
                            .arg(pStats->rowViewportPosition(nLast) + pStats->rowHeight(nLast))
                            .arg(pStats->viewport()->height())));
}

QTEST_MAIN(COpeningSizeTest)
#include "OpeningSizeTest.moc"
