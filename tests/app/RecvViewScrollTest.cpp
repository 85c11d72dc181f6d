// The receive view scrolls to its newest row once per tick, whatever the tick added or dropped.
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "framework/ReportList.h"

namespace {

// The 900-byte test of the receive view shows that one tick takes 765 bytes and leaves the rest,
// so a batch of this size is used up by the single OnTimer call that follows it.
constexpr std::size_t kFullTick = 765;

bool NewestRowInView(const CListCtrl& list)
{
    // An empty list gives -1 here and counts as not in view. The whole cell must lie inside the
    // viewport, so a half-visible last row fails too.
    const int nLast = list.GetItemCount() - 1;
    return nLast >= 0 && list.viewport()->rect().contains(list.visualRect(list.model()->index(nLast, 0)));
}

}  // namespace

class CRecvViewScrollTest : public QObject {
    Q_OBJECT
private slots:
    void tickBringsTheNewestRowIntoViewAfterTheUserScrolledAway_data()
    {
        QTest::addColumn<int>("nTicksBefore");
        QTest::addColumn<std::size_t>("nLastBatch");
        // A view still growing, and a full one where each new row drops the oldest.
        QTest::newRow("growing view") << 3 << kFullTick;
        // 25 batches are 19125 bytes, or 1196 rows of 16, more than the 1000 the view keeps.
        QTest::newRow("full view, rows dropped") << 25 << kFullTick;
        // 19125 bytes leave 5 in the last row, so one more byte lengthens that row and adds none.
        QTest::newRow("full view, last row extended") << 25 << std::size_t(1);
    }

    void tickBringsTheNewestRowIntoViewAfterTheUserScrolledAway()
    {
        QFETCH(int, nTicksBefore);
        QFETCH(std::size_t, nLastBatch);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        for (int i = 0; i < nTicksBefore; ++i) {
            QVERIFY(fixture.m_pty.PeerSend(Bytes(kFullTick, static_cast<unsigned char>('a' + i))));
            pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        }
        CListCtrl& list = *pDlg->m_listRecv;
        QVERIFY(NewestRowInView(list));
        list.verticalScrollBar()->setValue(0);
        // Without this check a list short enough to fit the viewport would pass the test with no
        // scrolling at all.
        QVERIFY(!NewestRowInView(list));

        QVERIFY(fixture.m_pty.PeerSend(Bytes(nLastBatch, 'Z')));
        pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        QVERIFY(NewestRowInView(list));
        QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        // The earlier batches use lower-case letters, at most 'y', so a final 'Z' proves that this
        // tick's bytes are in the row.
        QVERIFY(list.GetItemText(list.GetItemCount() - 1, 2).ends_with('Z'));
    }
};

QTEST_MAIN(CRecvViewScrollTest)
#include "RecvViewScrollTest.moc"
