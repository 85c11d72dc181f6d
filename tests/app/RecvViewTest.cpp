// The receive view scrolls to its newest row once per tick, whatever the tick added or dropped,
// and while early ticks fetch a backlog it is drawn, with the counter, once the backlog is gone.
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "app/RecvView.h"
#include "codec/RecvRows.h"
#include "framework/ReportList.h"

namespace {

constexpr std::size_t kFullTick = 765;

bool NewestRowInView(const CListCtrl& list)
{
    const int nLast = list.GetItemCount() - 1;
    return nLast >= 0 && list.viewport()->rect().contains(list.GetSubItemRect(nLast, 0));
}

}  // namespace

class CRecvViewTest : public QObject {
    Q_OBJECT
private slots:
    void tickBringsTheNewestRowIntoViewAfterTheUserScrolledAway_data()
    {
        QTest::addColumn<int>("nTicksBefore");
        QTest::addColumn<std::size_t>("nLastBatch");
        // A view still growing, and a full one where each new row drops the oldest.
        QTest::newRow("growing view") << 3 << kFullTick;
        QTest::newRow("full view, rows dropped") << 25 << kFullTick;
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
        QVERIFY(!NewestRowInView(list));

        QVERIFY(fixture.m_pty.PeerSend(Bytes(nLastBatch, 'Z')));
        pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        QVERIFY(NewestRowInView(list));
        QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        QVERIFY(list.GetItemText(list.GetItemCount() - 1, 2).ends_with('Z'));
    }

    // The rows a tick drops go from the list in one change at its end: what stays is the newest
    // 1000 rows, in order, and Clear leaves none behind.
    void fullViewKeepsTheNewestRowsAndClearEmptiesIt()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        Bytes sent;
        for (int i = 0; i < 25; ++i) {
            const Bytes batch(kFullTick, static_cast<unsigned char>('a' + i));
            sent.insert(sent.end(), batch.begin(), batch.end());
            QVERIFY(fixture.m_pty.PeerSend(batch));
            pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        }
        const CListCtrl& list = *pDlg->m_listRecv;
        QCOMPARE(list.GetItemCount(), codec::kMaxRows);
        const std::size_t nDropped = (sent.size() / codec::kRowBytes + 1 - codec::kMaxRows) * codec::kRowBytes;
        QCOMPARE(list.GetItemText(0, codec::kColAddress), codec::AddressText(std::uint32_t(nDropped)));
        QVERIFY(ShownBytes(list) == Bytes(sent.begin() + std::ptrdiff_t(nDropped), sent.end()));
        pDlg->OnClear();
        QCOMPARE(list.GetItemCount(), 0);
    }

    void backlogIsDrawnWhenFetchedOrOnPause_data()
    {
        QTest::addColumn<bool>("bPause");
        QTest::newRow("the early tick takes the rest") << false;
        QTest::newRow("pause") << true;
    }

    void backlogIsDrawnWhenFetchedOrOnPause()
    {
        QFETCH(bool, bPause);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        const CListCtrl& list = *pDlg->m_listRecv;
        QVERIFY(fixture.m_pty.PeerSend(Bytes(900, 'x')));
        pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        QCOMPARE(pDlg->m_nRecvCount, 765);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("765"));
        QVERIFY(!list.viewport()->updatesEnabled());
        QVERIFY(list.verticalScrollBar()->updatesEnabled());
        QVERIFY(list.header()->updatesEnabled());
        QVERIFY(!pDlg->m_editRecvCount->updatesEnabled());
        if (bPause) {
            pDlg->OnPause();
        } else {
            QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_nRecvCount == 900; }));
        }
        QVERIFY(list.viewport()->updatesEnabled());
        QVERIFY(pDlg->m_editRecvCount->updatesEnabled());
    }

    void backlogIsDrawnAtLeastOncePerPeriod()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        QVERIFY(fixture.m_pty.PeerSend(Bytes(900, 'x')));
        pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        QVERIFY(!pDlg->m_listRecv->viewport()->updatesEnabled());
        // No events meanwhile, so the early tick waits; then more arrives than one tick takes.
        QTest::qSleep(int(CRecvView::kMaxHoldMs) + 10);
        QVERIFY(fixture.m_pty.PeerSend(Bytes(765, 'y')));
        pDlg->OnTimer(CTerminalDlg::kRecvTimer);
        QCOMPARE(pDlg->m_nRecvCount, 2 * 765);
        QVERIFY(pDlg->m_listRecv->viewport()->updatesEnabled());
    }
};

QTEST_MAIN(CRecvViewTest)
#include "RecvViewTest.moc"
