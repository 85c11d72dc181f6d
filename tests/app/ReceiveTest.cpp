// The receive tick, Pause, Continue and Clear, with a peer on the pty. Most cases run the tick
// by hand while the window is paused, so that each step sees exactly one tick.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <thread>

#include "AppFixture.h"
#include "framework/Controls.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

// What gives a resting receive timer work again. The values travel through the test table as int
// and are cast back for the switch.
enum class Cause { Bytes, EchoedSend, EchoedFailedSend, Send, Backlog };

// `nCount` must not exceed the size of `bytes`, or the end iterator would lie past the data.
Bytes Prefix(const Bytes& bytes, std::size_t nCount)
{
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(nCount));
}

}  // namespace

// The cases drive the window in two ways. Paused ones call RunReceiveTick, so the test decides
// when bytes are taken; the others leave the window's timer running and use WaitForReceiveRest and
// NextReceiveTick to see when it stops and what its next tick shows.
class CReceiveTest : public QObject {
    Q_OBJECT
private slots:
    void tickShowsWhatArrivedAndExtendsTheLastRow()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        QVERIFY(fixture.m_pty.PeerSend({'A', 'B', 'C'}));
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 0), std::string("00000000 "));
        // Each byte takes three characters, and each of the row's 16 places still empty adds one
        // space: 3 bytes leave 13 spaces, the 5 bytes further down leave 11.
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1), " 41 42 43" + std::string(13, ' '));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("ABC"));
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("3"));

        QVERIFY(fixture.m_pty.PeerSend({'D', 0x00}));
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1), " 41 42 43 44 00" + std::string(11, ' '));
        // The zero byte appears as a dot in the text column. The two new bytes went into row 0,
        // and the counter adds up over ticks: 3 + 2 = 5.
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("ABCD."));
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("5"));
    }

    void tickTakesAtMostThreeChunks_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("afterFirst");
        QTest::addColumn<int>("afterSecond");
        QTest::newRow("600: 255 + 255 + 90 in one tick") << 600 << 600 << 600;
        // A tick reads at most 3 chunks of 255 bytes, which is 765, so 135 of the 900 are left for
        // the second tick.
        QTest::newRow("900: 765, then 135") << 900 << 765 << 900;
    }

    void tickTakesAtMostThreeChunks()
    {
        QFETCH(int, waiting);
        QFETCH(int, afterFirst);
        QFETCH(int, afterSecond);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        const Bytes sent = BytePattern(std::size_t(waiting));
        QVERIFY(fixture.m_pty.PeerSend(sent));
        for (const int nShown : {afterFirst, afterSecond}) {
            RunReceiveTick(*pDlg);
            QCOMPARE(ShownBytes(*pDlg->m_listRecv), Prefix(sent, std::size_t(nShown)));
            // Rounds up to whole rows of 16 bytes: 600 bytes need 38 rows, 765 need 48 and 900
            // need 57.
            QCOMPARE(pDlg->m_listRecv->GetItemCount(), (nShown + 15) / 16);
            QCOMPARE(pDlg->m_editRecvCount->text(), QString::number(nShown));
        }
        // A tick run while paused leaves the receiving stopped, also after a cut-off drain.
        QVERIFY(!pDlg->IsTimerRunning(CTerminalDlg::kRecvTimer));
    }

    void earlyTickFollowsADrainCutAtItsBound()
    {
        struct CShown {
            qint64 m_nAtMs;
            QString m_strCount;
        };
        std::vector<CShown> shown;
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // Pausing before the peer sends lets the whole backlog gather, so that the first tick
        // after Continue is cut at its bound.
        pDlg->m_btnPause->click();
        const Bytes sent = BytePattern(900);
        QVERIFY(fixture.m_pty.PeerSend(sent));

        QEventLoop loop;
        QElapsedTimer clock;
        // textChanged fires when the text really changes, so ticks that bring nothing add no
        // entry. The second entry ends the loop; the one caused by the later 'z' does no harm, as
        // the checks on `shown` are done by then.
        QObject::connect(pDlg->m_editRecvCount, &QLineEdit::textChanged, &loop,
                         [&](const QString& text) {
                             shown.push_back({clock.elapsed(), text});
                             if (shown.size() == 2)
                                 loop.quit();
                         });
        // Ends the wait if the second change never comes; the size check below then fails instead
        // of the test hanging.
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        clock.start();
        pDlg->m_btnContinue->click();
        loop.exec();

        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0].m_strCount, QStringLiteral("765"));
        QCOMPARE(shown[1].m_strCount, QStringLiteral("900"));
        // Continue starts with a whole period; the rest follows at once, not a period later.
        QVERIFY2(shown[0].m_nAtMs >= 80, qPrintable(QString::number(shown[0].m_nAtMs)));
        QVERIFY2(shown[1].m_nAtMs - shown[0].m_nAtMs < 50,
                 qPrintable(QString::number(shown[1].m_nAtMs - shown[0].m_nAtMs)));
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), sent);
        // Once the port is empty the tick rests; what comes then shows within one period, the
        // timer keeping its period.
        QVERIFY(WaitForReceiveRest(*pDlg));
        QVERIFY(fixture.m_pty.PeerSend({'z'}));
        const CNextTick tick = NextReceiveTick(*pDlg);
        QCOMPARE(FindWindowTimer(*pDlg, Qt::CoarseTimer)->interval(), int(CTerminalDlg::kRecvPeriodMs));
        QVERIFY2(tick.m_nDueInMs >= 0 && tick.m_nDueInMs <= kWithinPeriodMs,
                 qPrintable(QString::number(tick.m_nDueInMs)));
        Bytes expected = sent;
        expected.push_back('z');
        QCOMPARE(tick.m_shown, expected);
    }

    // Each cause that gives the tick work starts the resting timer; what it brings shows at
    // the first tick, within one period.
    void restingTickStartsWhenWorkIsDue_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<Bytes>("shown");
        QTest::newRow("bytes arrive") << int(Cause::Bytes) << Bytes{'x', 'y'};
        QTest::newRow("a send, echoed") << int(Cause::EchoedSend) << Bytes{'A', 'B'};
        // The echo is expected even though nothing could be written to the port.
        QTest::newRow("a send whose write failed, echoed") << int(Cause::EchoedFailedSend) << Bytes{'A', 'B'};
        // Without the echo there is nothing to show, but the timer must still start, ready for a
        // reply.
        QTest::newRow("a send, its reply to come") << int(Cause::Send) << Bytes{};
        QTest::newRow("a tick that finds a backlog") << int(Cause::Backlog) << BytePattern(900);
    }

    void restingTickStartsWhenWorkIsDue()
    {
        QFETCH(int, cause);
        QFETCH(Bytes, shown);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // The timer has to be at rest first; otherwise finding it running later would not prove
        // that the cause started it.
        QVERIFY(WaitForReceiveRest(*pDlg));
        // Nothing due: it stays at rest.
        QTest::qWait(250);
        QVERIFY(!pDlg->IsTimerRunning(CTerminalDlg::kRecvTimer));
        controls::SetWindowText(pDlg->m_editSend, "AB");
        qobject_cast<QCheckBox*>(pDlg->GetDlgItem(res::IDC_SHOW_SEND))
            ->setChecked(cause == int(Cause::EchoedSend) || cause == int(Cause::EchoedFailedSend));
        switch (Cause(cause)) {
        case Cause::Bytes:
            // The timer is not checked right here, unlike after a send: the window hears of
            // arriving bytes through its event loop, which NextReceiveTick lets run.
            QVERIFY(fixture.m_pty.PeerSend(shown));
            break;
        case Cause::EchoedFailedSend:
            // With the port closed the write in OnSend fails; the rest of the case is the same as
            // for a send that works.
            pDlg->m_port.Close();
            [[fallthrough]];
        case Cause::EchoedSend:
        case Cause::Send:
            pDlg->OnSend();
            QVERIFY(pDlg->IsTimerRunning(CTerminalDlg::kRecvTimer));
            break;
        case Cause::Backlog:
            // Found by a tick before the window's thread heard of the bytes: its catch-up tick
            // starts the timer by itself.
            QVERIFY(fixture.m_pty.PeerSend(shown));
            // Sleeps rather than running events, so the window cannot react to the bytes before
            // the tick made by hand. It waits up to 3 seconds (300 times 10 ms) for all 900 to
            // arrive.
            for (int nTry = 0; nTry < 300 && pDlg->m_port.WaitingForRead() < shown.size(); ++nTry)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            RunReceiveTick(*pDlg);
            QVERIFY(pDlg->IsTimerRunning(CTerminalDlg::kRecvTimer));
            QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == shown; }));
            // Leaves before the common checks, which expect everything in a single tick; 900 bytes
            // need two.
            return;
        }
        const CNextTick tick = NextReceiveTick(*pDlg);
        QVERIFY2(tick.m_nDueInMs >= 0 && tick.m_nDueInMs <= kWithinPeriodMs,
                 qPrintable(QString::number(tick.m_nDueInMs)));
        QCOMPARE(tick.m_shown, shown);
        // Once the work is done the timer must come to rest again, or it would go on ticking with
        // nothing to do.
        QVERIFY(WaitForReceiveRest(*pDlg));
    }

    // While paused nothing wakes the receive timer; Continue does, and shows what waited.
    void pausedTickStaysStoppedWhateverComes()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        QVERIFY(WaitForReceiveRest(*pDlg));
        pDlg->m_btnPause->click();
        QVERIFY(fixture.m_pty.PeerSend({'p'}));
        controls::SetWindowText(pDlg->m_editSend, "s");
        // Arriving bytes and a send both start a resting timer when the window is receiving; here
        // neither may.
        pDlg->OnSend();
        QTest::qWait(250);
        QVERIFY(!pDlg->IsTimerRunning(CTerminalDlg::kRecvTimer));
        pDlg->m_btnContinue->click();
        // Just the received byte is expected; the "s" that was sent is not echoed.
        QCOMPARE(NextReceiveTick(*pDlg).m_shown, Bytes{'p'});
    }

    void pauseDropsAPendingEarlyTick()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        QVERIFY(fixture.m_pty.PeerSend(BytePattern(900)));
        // Receiving, with the next regular tick a whole period away.
        pDlg->OnContinue();
        // Takes 765 of the 900 bytes and so asks for an early tick for the other 135. No events
        // run before OnPause, so that tick is still pending when the pause comes.
        RunReceiveTick(*pDlg);
        pDlg->OnPause();
        // Lets the event loop run, so an early tick that had survived the pause would fire now and
        // take the 135 bytes counted below.
        QTest::qWait(60);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("765"));
        QCOMPARE(pDlg->m_port.WaitingForRead(), 135u);
    }

    void emptyTickChangesNothing()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        QVERIFY(fixture.m_pty.PeerSend({'x', 'y', 'z'}));
        RunReceiveTick(*pDlg);
        // An empty send sets the counter to 0 but leaves its text; an empty tick must not
        // write the 0.
        pDlg->OnSend();
        QCOMPARE(pDlg->m_nRecvCount, 0);
        const std::string hex = pDlg->m_listRecv->GetItemText(0, 1);
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("3"));
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1), hex);
        // Row 0 starts at address 0 and the next row would start at 16. A higher value would mean
        // that the empty tick had opened a row.
        QCOMPARE(pDlg->m_rows.m_nAddress, 16u);
    }

    void pausedBytesWaitForContinue()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnPause->click();
        QVERIFY(!pDlg->m_btnPause->isEnabled());
        QVERIFY(pDlg->m_btnContinue->isEnabled());
        QVERIFY(fixture.m_pty.PeerSend({'4', '2'}));
        QTest::qWait(300);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);
        // The pause leaves the bytes unread in the port rather than reading and dropping them,
        // which is why Continue can still show them.
        QCOMPARE(pDlg->m_port.WaitingForRead(), 2u);

        pDlg->m_btnContinue->click();
        QVERIFY(pDlg->m_btnPause->isEnabled());
        QVERIFY(!pDlg->m_btnContinue->isEnabled());
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_listRecv->GetItemCount() == 1; }));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("42"));
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("2"));
    }

    void clearEmptiesTheViewAndRestartsTheAddresses()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        QVERIFY(fixture.m_pty.PeerSend(BytePattern(21)));
        RunReceiveTick(*pDlg);
        // 21 bytes fill one row of 16 and put 5 in a second.
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 2);
        // An echo waiting for the next tick goes as well.
        qobject_cast<QCheckBox*>(pDlg->GetDlgItem(res::IDC_SHOW_SEND))->setChecked(true);
        controls::SetWindowText(pDlg->m_editSend, "echo");
        pDlg->OnSend();
        // Waiting for the peer to get the four bytes makes sure that the send itself has gone out
        // before Clear; just its echo is still due.
        QCOMPARE(fixture.m_pty.PeerReceive(4, std::chrono::seconds(2)),
                 (Bytes{'e', 'c', 'h', 'o'}));

        Click(*pDlg, res::IDC_CLEAR);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("21"));
        // An echo that Clear had left waiting would add a row in this tick.
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);

        QVERIFY(fixture.m_pty.PeerSend({'Z'}));
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 0), std::string("00000000 "));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("Z"));
        // The text still read 21 after Clear, but the count behind it had gone back to 0 by then,
        // so this one byte makes it 1 and not 22.
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(CReceiveTest)
#include "ReceiveTest.moc"
