// The report list's own cell painting shows what the style's item painting shows: the same
// text at the same place in the same colours, and the style's elision where a text is wider
// than its column.
#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>

#include "framework/ReportList.h"

namespace {

struct FilledList {
    FilledList()
    {
        list.resize(420, 140);
        list.InsertColumn(0, "address", 80);
        list.InsertColumn(1, "data", 250);
        list.InsertColumn(2, "chars", 40);  // too narrow for all but one of its texts
        list.SetFixedPitchColumns({1, 2});
        for (int i = 0; i < 6; ++i) {
            // The third row in code page 936: \xD6\xD0\xCE\xC4 is two Chinese characters.
            const int nRow = list.InsertItem(i, i == 3 ? "\xD6\xD0\xCE\xC4" : "0000" + std::to_string(i) + "0 ");
            list.SetItemText(nRow, 1, " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F " + std::to_string(i));
            list.SetItemText(nRow, 2, i == 4 ? "AB" : "ABCDEFGHIJKLMNOP");
        }
        list.setCurrentIndex(list.model()->index(2, 0));
        list.show();
    }
    CListCtrl list;
};

QImage Painted(CListCtrl& list)
{
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of `a` that differ from `b`, or from b's bottom-right pixel (the background) without `b`.
int DifferingPixels(const QImage& a, const QImage* pB = nullptr)
{
    int nDiffering = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            nDiffering += a.pixel(x, y) != (pB ? pB->pixel(x, y) : a.pixel(a.width() - 1, a.height() - 1));
    }
    return nDiffering;
}

}  // namespace

class CReportDelegateTest : public QObject {
    Q_OBJECT
private slots:
    void PaintsAsTheStyleDoes()
    {
        FilledList filled;
        CListCtrl& list = filled.list;
        const QImage own = Painted(list);
        list.setItemDelegate(new QStyledItemDelegate(&list));
        const QImage style = Painted(list);
        QCOMPARE(own.size(), style.size());

        QVERIFY(DifferingPixels(style) > 0);
        QCOMPARE(DifferingPixels(own, &style), 0);
    }
};

QTEST_MAIN(CReportDelegateTest)
#include "ReportDelegateTest.moc"
