// The report list: rows and columns of exact bytes, display, scrolling, fonts, painting and
// the selection.
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "RowsLineUp.h"
#include "framework/ReportList.h"

namespace {

// A list of three columns, shown, with room for a few rows only.
struct ShownList {
    ShownList()
    {
        list.resize(400, 120);
        // The header text goes in as code page bytes, two to a character; ColumnsAndRows reads it
        // back from the header model as two Unicode characters.
        list.InsertColumn(0, "\xB5\xD8\xD6\xB7", 80);  // 地址
        list.InsertColumn(1, "data", 200);
        list.InsertColumn(2, "chars", 100);
        list.show();
    }
    CListCtrl list;
};

// What a cell shows, as opposed to what it holds: GetItemText returns the stored bytes and
// CellDisplayText turns them into the text for the screen.
QString Cell(const CListCtrl& list, int row, int column)
{
    return CellDisplayText(list.GetItemText(row, column));
}

// Grabbing the viewport leaves out the header and the scroll bars. The fixed format lets two
// images be compared pixel by pixel with ==.
QImage Painted(CListCtrl& list)
{
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel of `area` differs from the list's background.
bool HasInk(const QImage& image, const QRect& area)
{
    // The bottom-right pixel stands for the background, so a caller that looks for blank areas
    // must keep text out of that corner.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // Callers may pass an area that reaches past the image; pixel() needs coordinates inside it.
    // An area wholly outside becomes empty, the loops do not run and the answer is false. QRect's
    // right() and bottom() still belong to the rectangle, hence the <= below.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

// Fifteen fixed byte values and the row number modulo 100, so that neighbouring rows differ and a
// row painted in the wrong place shows. HexText(1234) ends in " 34", HexText(205) in " 5".
std::string HexText(int i)
{
    return " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F " + std::to_string(i % 100);
}

}  // namespace

// Each test builds its own list, so rows, scroll position and selection do not carry over from one
// test to the next.
class CReportListTest : public QObject {
    Q_OBJECT
private slots:
    void ColumnsAndRows();
    void CellsKeepTheirExactBytes();
    void ControlCharactersShowOnOneLine();
    void OutOfRangeIsRefused();
    void EnsureVisibleScrollsOnlyWhenNeeded();
    void FixedPitchColumns();
    void KeepsTheNewestThousandRows();
    void PaintsWhatTheRowsHoldWhateverTheirHistory();
    void PaintsEachCellWithinItsColumn();
    void SelectionFollowsItsRow();
    void KeysAndClicksSelect();
};

void CReportListTest::ColumnsAndRows()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    QCOMPARE(list.header()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("地址"));
    QCOMPARE(list.header()->sectionSize(1), 200);
    // The role's value can carry vertical flags too, so the mask keeps the horizontal part for the
    // comparison.
    QCOMPARE(list.header()->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QCOMPARE(list.InsertItem(0, "00000000"), 0);
    QCOMPARE(list.InsertItem(list.GetItemCount(), "00000010"), 1);
    // A position past the end appends: with two rows present, position 99 becomes row 2, and the
    // return value is the place actually taken.
    QCOMPARE(list.InsertItem(99, "00000020"), 2);
    // Inserting at the top pushes the others down, so "00000000" is row 1 from here on, and the
    // cell set below belongs to it.
    QCOMPARE(list.InsertItem(0, "first"), 0);
    QVERIFY(list.SetItemText(1, 1, "41 42"));
    QCOMPARE(list.GetItemCount(), 4);
    QCOMPARE(list.GetItemText(1, 0), std::string("00000000"));
    QCOMPARE(list.GetItemText(1, 1), std::string("41 42"));
    // A cell that was never set reads as empty.
    QCOMPARE(list.GetItemText(1, 2), std::string());
    QVERIFY(list.DeleteItem(0));
    // After the deletion the former row 1 is row 0 and has brought all its cells along, "41 42"
    // included.
    QCOMPARE(list.GetItemText(0, 0), std::string("00000000"));
    QCOMPARE(Cell(list, 0, 1), QStringLiteral("41 42"));
}

// The character column holds received bytes, which need not be text at all.
void CReportListTest::CellsKeepTheirExactBytes()
{
    ShownList shown;
    std::string bytes;
    // The string starts with a NUL, so a cell handled as a C string would come back empty instead
    // of with 256 bytes.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    // 0xD6 is the first byte of a two-byte character whose second byte is absent. The cell must
    // keep it as it is and show one replacement character for it.
    const std::string halfCharacter = "ab\xD6";
    shown.list.InsertItem(0, bytes);
    shown.list.SetItemText(0, 2, halfCharacter);
    QCOMPARE(shown.list.GetItemText(0, 0), bytes);
    QCOMPARE(shown.list.GetItemText(0, 2), halfCharacter);
    QCOMPARE(Cell(shown.list, 0, 2), QStringLiteral("ab") + QChar(QChar::ReplacementCharacter));
}

// A received CR LF must not break a row into two lines on screen; the cell keeps both bytes.
void CReportListTest::ControlCharactersShowOnOneLine()
{
    ShownList shown;
    // Five control characters, CR, LF, tab, 0x07 and 0x7F, each show as one dot; with the real dot
    // at the end that makes the six dots expected below.
    const std::string chars = "ok\r\n\t\x07\x7F.";
    shown.list.InsertItem(0, "00000000 ");
    shown.list.SetItemText(0, 2, chars);
    QCOMPARE(shown.list.GetItemText(0, 2), chars);
    QCOMPARE(Cell(shown.list, 0, 2), QStringLiteral("ok......"));
}

void CReportListTest::OutOfRangeIsRefused()
{
    CListCtrl list;
    // Without a column there is no cell to hold the text, so the row is refused with -1.
    QCOMPARE(list.InsertItem(0, "no columns yet"), -1);
    // A negative column position is refused, not moved to the nearest valid one.
    QCOMPARE(list.InsertColumn(-1, "x", 10), -1);
    list.InsertColumn(0, "a", 10);
    list.InsertItem(0, "row");
    // With one row and one column, index 1 is the first invalid index in either direction.
    QVERIFY(!list.SetItemText(1, 0, "x"));
    QVERIFY(!list.SetItemText(0, 1, "x"));
    QVERIFY(!list.DeleteItem(1));
    QVERIFY(!list.DeleteItem(-1));
    QVERIFY(!list.EnsureVisible(5, false));
    // Reading outside the list gives an empty string, so a caller cannot tell it from an empty
    // cell; the setters report the failure with false.
    QCOMPARE(list.GetItemText(3, 0), std::string());
    QCOMPARE(list.GetItemText(0, -1), std::string());
}

void CReportListTest::EnsureVisibleScrollsOnlyWhenNeeded()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    for (int i = 0; i < 100; ++i)
        list.InsertItem(i, std::to_string(i));
    // Scroll ranges depend on the size the window really gets, so the positions below are read
    // after it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The columns go to their far end first; scrolling to a row must leave that position alone.
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    const int nColumnsAt = list.horizontalScrollBar()->value();
    QVERIFY(list.EnsureVisible(99, false));
    const QRect view = list.viewport()->rect();
    QVERIFY(view.contains(list.GetSubItemRect(99, 0)));
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    QCOMPARE(list.horizontalScrollBar()->value(), nColumnsAt);
    // A row that shows already moves nothing.
    const int nRowsAt = list.verticalScrollBar()->value();
    QVERIFY(list.EnsureVisible(98, false));
    QCOMPARE(list.verticalScrollBar()->value(), nRowsAt);
    QVERIFY(list.EnsureVisible(0, false));
    QCOMPARE(list.verticalScrollBar()->value(), 0);
}

void CReportListTest::FixedPitchColumns()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    list.InsertItem(0, "00000000");
    list.SetFixedPitchColumns({1, 2});
    const QFont fixed = list.GetColumnFont(1);
    QVERIFY(RowsLineUp(fixed));
    // Column 0 is not among the fixed-pitch columns and keeps the list's own font.
    QCOMPARE(list.GetColumnFont(0), list.font());
    QCOMPARE(QFontInfo(fixed).pixelSize(), QFontInfo(list.font()).pixelSize());
    const QFontMetrics metrics(fixed);
    // A width is measured in the font of the column named, and in the list's font when none is
    // named. The bytes are decoded first: \xA3\xB0 measures as one full-width zero, not as two
    // characters.
    QCOMPARE(list.GetStringWidth("FF 01 ", 1), metrics.horizontalAdvance(QStringLiteral("FF 01 ")));
    QCOMPARE(list.GetStringWidth("iiii", 0), list.fontMetrics().horizontalAdvance(QStringLiteral("iiii")));
    QCOMPARE(list.GetStringWidth("\xA3\xB0"), list.fontMetrics().horizontalAdvance(QStringLiteral("０")));
}

// The receive view adds a row at the end and drops the first once it holds 1000.
void CReportListTest::KeepsTheNewestThousandRows()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    for (int i = 0; i < 3000; ++i) {
        // Dropping before adding keeps the count from ever passing 1000. Of the 3000 rows, 0 to
        // 1999 are dropped, which leaves "2000" in row 0.
        if (list.GetItemCount() == 1000)
            list.DeleteItem(0);
        const int row = list.InsertItem(list.GetItemCount(), std::to_string(i));
        list.SetItemText(row, 1, "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50");
        list.EnsureVisible(row, false);
    }
    // Lets the work posted during the burst run against the final rows before they are checked.
    QCoreApplication::processEvents();
    QCOMPARE(list.GetItemCount(), 1000);
    QCOMPARE(list.GetItemText(0, 0), std::string("2000"));
}

// Rows that were painted, changed, dropped and scrolled show exactly what a list filled at once
// with the same rows shows: nothing painted earlier stays behind.
void CReportListTest::PaintsWhatTheRowsHoldWhateverTheirHistory()
{
    ShownList streamed;
    ShownList filled;
    for (CListCtrl* pList : {&streamed.list, &filled.list})
        pList->SetFixedPitchColumns({1, 2});
    QVERIFY(QTest::qWaitForWindowExposed(&streamed.list));
    for (int i = 0; i < 1200; ++i) {
        if (streamed.list.GetItemCount() == 1000)
            streamed.list.DeleteItem(0);
        const int row = streamed.list.InsertItem(streamed.list.GetItemCount(), std::to_string(i));
        // First painted short, then completed, as a row that fills over several ticks.
        streamed.list.SetItemText(row, 1, " 41");
        // Half a character: it shows as a replacement character until the full text below takes
        // its place.
        streamed.list.SetItemText(row, 2, "\xD6");
        streamed.list.EnsureVisible(row, false);
        // Painting every 97th row and the last ten in their unfinished state gives the list old
        // pictures that the later changes must replace.
        if (i % 97 == 0 || i >= 1190)
            Painted(streamed.list);
        streamed.list.SetItemText(row, 1, HexText(i));
        streamed.list.SetItemText(row, 2, i % 3 ? "ABCDEFGH" : "\xD6\xD0\xCE\xC4 ok");
    }
    // The streamed list has dropped rows 0 to 199, so the same texts start at 200 here and both
    // lists end with rows 200 to 1199.
    for (int i = 200; i < 1200; ++i) {
        const int row = filled.list.InsertItem(filled.list.GetItemCount(), std::to_string(i));
        filled.list.SetItemText(row, 1, HexText(i));
        filled.list.SetItemText(row, 2, i % 3 ? "ABCDEFGH" : "\xD6\xD0\xCE\xC4 ok");
    }
    filled.list.EnsureVisible(filled.list.GetItemCount() - 1, false);
    // The images can match only if both lists show the same rows, so a difference in scrolling is
    // reported here on its own.
    QCOMPARE(streamed.list.GetTopIndex(), filled.list.GetTopIndex());
    const QImage image = Painted(filled.list);
    // Two blank images would be equal as well; this makes sure there is something to compare.
    QVERIFY(HasInk(image, image.rect()));
    QVERIFY(Painted(streamed.list) == image);
}

// Every cell's text is drawn inside its own column, a text too wide for it cut there; below the
// last row nothing is drawn.
void CReportListTest::PaintsEachCellWithinItsColumn()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    // Thirty pixels are too few for the sixteen letters below. The columns now end at 80 + 200 +
    // 30 = 310, which leaves a blank strip at the right of the 400-pixel list.
    list.header()->resizeSection(2, 30);
    for (int i = 0; i < 2; ++i) {
        list.InsertItem(i, "0000" + std::to_string(i) + "0 ");
        list.SetItemText(i, 1, HexText(i));
        list.SetItemText(i, 2, "ABCDEFGHIJKLMNOP");
    }
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage image = Painted(list);
    for (int i = 0; i < 2; ++i) {
        for (int nCol = 0; nCol < 3; ++nCol)
            QVERIFY2(HasInk(image, list.GetSubItemRect(i, nCol)), qPrintable(QString("row %1, column %2").arg(i).arg(nCol)));
    }
    const QRect lastCell = list.GetSubItemRect(1, 2);
    // From the end of the last column to the right edge, over the full height; HasInk trims the
    // oversized rectangle.
    QVERIFY(!HasInk(image, QRect(lastCell.right() + 1, 0, image.width(), image.height())));
    QVERIFY(!HasInk(image, QRect(0, lastCell.bottom() + 1, image.width(), image.height())));
}

void CReportListTest::SelectionFollowsItsRow()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    for (int i = 0; i < 5; ++i)
        list.InsertItem(i, std::to_string(i));
    QCOMPARE(list.GetSelectedItem(), -1);
    QVERIFY(list.SelectItem(3));
    // With five rows, 5 is one past the last. The refusal leaves the earlier selection as it was.
    QVERIFY(!list.SelectItem(5));
    QCOMPARE(list.GetSelectedItem(), 3);
    list.InsertItem(0, "new first");
    QCOMPARE(list.GetSelectedItem(), 4);
    // The arguments are a first row and a count: "new first" and "0" go, and the selection moves
    // from 4 to 2, still on the row that holds "3".
    QVERIFY(list.DeleteItems(0, 2));
    QCOMPARE(list.GetSelectedItem(), 2);
    QCOMPARE(list.GetItemText(list.GetSelectedItem(), 0), std::string("3"));
    list.InsertItem(list.GetItemCount(), "last");
    QCOMPARE(list.GetSelectedItem(), 2);
    // Deleting the selected row clears the selection; it does not pass to a neighbour.
    QVERIFY(list.DeleteItem(2));
    QCOMPARE(list.GetSelectedItem(), -1);
}

void CReportListTest::KeysAndClicksSelect()
{
    ShownList shown;
    CListCtrl& list = shown.list;
    for (int i = 0; i < 50; ++i)
        list.InsertItem(i, std::to_string(i));
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The click lands in the second column: a click in any cell position of a row is meant to
    // select the row, and here it selects row 2.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetSubItemRect(2, 1).center());
    QCOMPARE(list.GetSelectedItem(), 2);
    QVERIFY(list.hasFocus());
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.GetSelectedItem(), 3);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.GetSelectedItem(), 49);
    QVERIFY(list.viewport()->rect().contains(list.GetSubItemRect(49, 0)));
    QTest::keyClick(&list, Qt::Key_PageUp);
    // A page is GetCountPerPage rows, counted back from the last row, 49.
    QCOMPARE(list.GetSelectedItem(), 49 - list.GetCountPerPage());
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.GetSelectedItem(), 0);
    QCOMPARE(list.GetTopIndex(), 0);
    // At the first row there is nowhere to go, and the selection stays instead of being lost.
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.GetSelectedItem(), 0);
    // Copying takes the selected row as it shows, a cell per tab-separated field.
    list.SetItemText(0, 1, "41 0D");
    // The CR must reach the clipboard as the dot that stands for it on screen, or it would break
    // the copied line.
    list.SetItemText(0, 2, "A\r");
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0\t41 0D\tA."));
    // Left and Right move the columns, not the selection.
    list.header()->resizeSection(1, 600);
    const int nSelected = list.GetSelectedItem();
    QTest::keyClick(&list, Qt::Key_Right);
    QVERIFY(list.horizontalScrollBar()->value() > 0);
    QTest::keyClick(&list, Qt::Key_Left);
    QCOMPARE(list.horizontalScrollBar()->value(), 0);
    QCOMPARE(list.GetSelectedItem(), nSelected);
    // Below the last row a click selects nothing.
    list.DeleteItems(3, 47);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 2));
    QCOMPARE(list.GetSelectedItem(), -1);
}

QTEST_MAIN(CReportListTest)
#include "ReportListTest.moc"
