// The finder on the main window's port against the simulated controller, which answers as one
// slave at one rate alone: the search finds it there, lists the settings the pty refuses,
// puts the user's settings back at its end or when cancelled, and "使用" takes the found ones
// into the port and a scan entry that the master then polls.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "AppFixture.h"
#include "SimPeer.h"
#include "app/finder/FinderWnd.h"
#include "app/master/ScanTable.h"
#include "app/master/ScanWnd.h"

namespace {

// Holds one simulated controller and one main window wired to it, with the finder already open.
// Tests pass the controller's options (slave, rate, unit) and then drive the widgets. When a check
// fails the slot returns early, and the destructors take the window and the peer down.
struct CFinderSession {
    explicit CFinderSession(const std::vector<std::string>& options)
        : m_peer(fixture.ConfigDir().toStdString() + "/sim-com1", options)
    {
        // The peer was given this same path, so port 1 has to be mapped to it before the window
        // starts and takes up its port.
        MapPort(fixture.ConfigDir().toStdString(), 1, fixture.ConfigDir().toStdString() + "/sim-com1");
        m_pDlg = fixture.StartWindow();
        // Taken before any search changes the rate, so that a test can tell whether the user's own
        // rate came back.
        m_nUserRate = m_pDlg->m_port.m_nBaudRate;
        // Finder() dereferences m_pFinderWnd, so this click must have created the window before a
        // test calls it.
        m_pDlg->m_btnFinder->click();
    }

    CFinderWnd& Finder() const { return *m_pDlg->m_pFinderWnd; }
    // item() gives null for a row that is not there, so a test checks rowCount() or the end of the
    // search before it reads a cell.
    QString Cell(int row, int column) const { return Finder().Results()->item(row, column)->text(); }
    // The scan list's row `row` as its cells read: protocol, slave, function, start, count.
    QStringList ScanRow(int row) const
    {
        QStringList cells;
        for (int column : {scantable::kProtocol, scantable::kSlave, scantable::kFunction,
                           scantable::kStart, scantable::kCount})
            cells << m_pDlg->m_pScanWnd->Table()->item(row, column)->text();
        return cells;
    }
    // Polls the list until `row` has replied twice; false when it does not, or timed out.
    bool ScanRowAnswers(int row) const
    {
        CScanWnd& scan = *m_pDlg->m_pScanWnd;
        scan.StartButton()->click();
        // Two replies rather than one show that the list goes on polling the entry after its first
        // round.
        const bool bReplied = CAppFixture::WaitFor(
            [&] { return scan.Table()->item(row, scantable::kReplies)->text().toInt() >= 2; }, 5000);
        // Stopped whether or not the replies came, so that a failed wait does not leave the scan
        // running behind the next check.
        scan.StopButton()->click();
        return bReplied && scan.Table()->item(row, scantable::kTimeouts)->text() == QStringLiteral("0");
    }

    // Declaration order matters here: the peer's path is built from the fixture's directory, and
    // destruction runs backwards, so the window goes before the peer it talks to, and the fixture
    // goes last.
    CAppFixture fixture;
    CSimPeer m_peer;
    std::unique_ptr<CTestTerminalDlg> m_pDlg;
    int m_nUserRate = 0;
};

}  // namespace

// Each slot builds its own fixture, so no port setting or scan entry carries over from one search
// to another.
class CFinderTest : public QObject {
    Q_OBJECT

private slots:
    void findsTheControllerAtItsSlaveAndRateAndUsesIt()
    {
        CFinderSession session({"--slave", "17", "--baud", "38400"});
        QVERIFY(session.m_peer.IsServing());
        CFinderWnd& finder = session.Finder();
        QVERIFY(finder.isVisible());
        // Four addresses, 15 to 18, put silent neighbours on both sides of slave 17, so a hit at
        // 17 is not just the first or the last address tried.
        finder.FirstAddress()->setValue(15);
        finder.LastAddress()->setValue(18);
        finder.StartButton()->click();
        QVERIFY(finder.IsSearching());
        QVERIFY(!finder.StartButton()->isEnabled());
        QVERIFY(CAppFixture::WaitFor([&] { return !finder.IsSearching(); }, 10000));
        const QTableWidget& results = *finder.Results();
        QVERIFY(results.rowCount() >= 1);
        QCOMPARE(session.Cell(0, CFinderWnd::kSetting), QString::fromUtf8("38400 无校验"));
        QCOMPARE(session.Cell(0, CFinderWnd::kAddress), QStringLiteral("17"));
        // 0x11 is slave 17, 03 the function that was asked and 02 the number of data bytes that
        // follow. The data itself is left open.
        QVERIFY2(session.Cell(0, CFinderWnd::kReply).startsWith(QStringLiteral("11 03 02")),
                 qPrintable(session.Cell(0, CFinderWnd::kReply)));
        // A pty takes no parity: every even setting is listed as refused, and only those.
        QCOMPARE(results.rowCount(), 6);
        // The found setting is row 0, so the refused ones are rows 1 to 5. They have no address
        // because nothing could be asked at them.
        for (int row = 1; row < results.rowCount(); ++row) {
            QVERIFY2(session.Cell(row, CFinderWnd::kSetting).endsWith(QString::fromUtf8("偶校验")),
                     qPrintable(session.Cell(row, CFinderWnd::kSetting)));
            QVERIFY(session.Cell(row, CFinderWnd::kAddress).isEmpty());
        }
        QCOMPARE(finder.Progress()->value(), finder.Progress()->maximum());
        CTerminalDlg& dlg = *session.m_pDlg;
        // The search ended on its own, and the port must be back at the rate noted before the
        // finder was opened.
        QCOMPARE(dlg.m_port.m_nBaudRate, session.m_nUserRate);
        QVERIFY(dlg.m_port.IsOpen());

        // Nothing can be taken over until a result row is selected, even though one was found.
        QVERIFY(!finder.UseButton()->isEnabled());
        finder.Results()->selectRow(0);
        QVERIFY(finder.UseButton()->isEnabled());
        finder.UseButton()->click();
        // Here the port stays at the found rate: 使用 replaces the user's setting, where the end of
        // a search restores it.
        QCOMPARE(dlg.m_port.m_nBaudRate, 38400);
        QCOMPARE(dlg.m_port.m_nParity, 0);
        QVERIFY(dlg.m_port.IsOpen());
        QVERIFY2(dlg.windowTitle().contains(QStringLiteral("38400")), qPrintable(dlg.windowTitle()));
        // The scan list, not opened before, has the entry and polls the controller with it.
        QVERIFY(dlg.m_pScanWnd);
        QCOMPARE(dlg.m_pScanWnd->Table()->rowCount(), 1);
        QCOMPARE(session.ScanRow(0), (QStringList{"MODBUS RTU", "17", "03", "0", "1"}));
        QVERIFY2(finder.Note()->text().contains(QString::fromUtf8("第 1 项")), qPrintable(finder.Note()->text()));
        // The entry's cells could read right and still not work, so it is polled against the
        // controller at the new rate.
        QVERIFY(session.ScanRowAnswers(0));
    }

    void cancelPutsTheUserSettingsBack()
    {
        CFinderSession session({"--slave", "17", "--baud", "115200"});
        CFinderWnd& finder = session.Finder();
        finder.StartButton()->click();
        // Three steps in, the search is surely under way, so the cancel interrupts real work and
        // not a search about to begin.
        QVERIFY(CAppFixture::WaitFor([&] { return finder.Progress()->value() >= 3; }));
        QVERIFY(finder.CancelButton()->isEnabled());
        finder.CancelButton()->click();
        // There is no wait between the click and this check: cancelling has to finish within the
        // click, with the port's settings already put back.
        QVERIFY(!finder.IsSearching());
        QVERIFY(finder.StartButton()->isEnabled());
        QVERIFY2(finder.Note()->text().contains(QString::fromUtf8("已取消")),
                 qPrintable(finder.Note()->text()));
        QCOMPARE(session.m_pDlg->m_port.m_nBaudRate, session.m_nUserRate);
        QVERIFY(session.m_pDlg->m_port.IsOpen());
        // Neither a reply nor a refused setting had added a row when the cancel came.
        QCOMPARE(finder.Results()->rowCount(), 0);
    }

    void hostLinkFindsTheUnitAtThePortsSettings()
    {
        CFinderSession session({"--unit", "7"});
        CFinderWnd& finder = session.Finder();
        // Index 1 is Host Link, as the scan row below confirms. Choosing it also moves the last
        // address to 31.
        finder.Protocol()->setCurrentIndex(1);
        QCOMPARE(finder.LastAddress()->value(), 31);
        // Without the list of settings the port's own are the ones tried, so no refused rows join
        // the single result.
        finder.OverList()->setChecked(false);
        finder.StartButton()->click();
        QVERIFY(CAppFixture::WaitFor([&] { return !finder.IsSearching(); }, 10000));
        QCOMPARE(finder.Results()->rowCount(), 1);
        QCOMPARE(session.Cell(0, CFinderWnd::kAddress), QStringLiteral("7"));
        // These bytes are the ASCII text @07RD: the unit number as two digits, then the command
        // that the scan entry shows as RD.
        QVERIFY(session.Cell(0, CFinderWnd::kReply).startsWith(QStringLiteral("40 30 37 52 44")));
        // A list already there gets the entry after its own.
        session.m_pDlg->m_btnScan->click();
        // Puts an entry in the list first, so the found one must land in row 1 and the note must
        // call it item 2.
        session.m_pDlg->m_pScanWnd->AddButton()->click();
        finder.Results()->selectRow(0);
        finder.UseButton()->click();
        QCOMPARE(session.m_pDlg->m_pScanWnd->Table()->rowCount(), 2);
        QCOMPARE(session.ScanRow(1), (QStringList{"Host Link", "7", "RD", "0", "1"}));
        QVERIFY2(finder.Note()->text().contains(QString::fromUtf8("第 2 项")), qPrintable(finder.Note()->text()));
        QVERIFY(session.ScanRowAnswers(1));
    }

    void stopsAtOnceWhenThePortDoesNotOpen()
    {
        CAppFixture fixture;
        // Nothing creates this path, so opening the port fails. CFinderSession is not used because
        // it would start a peer.
        MapPort(fixture.ConfigDir().toStdString(), 1, fixture.ConfigDir().toStdString() + "/absent");
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFinder->click();
        CFinderWnd& finder = *pDlg->m_pFinderWnd;
        finder.StartButton()->click();
        // Checked straight after the click with no event loop in between: the failure is handled
        // inside the click itself.
        QVERIFY(!finder.IsSearching());
        QVERIFY2(finder.Note()->text().contains(QString::fromUtf8("无法打开端口")),
                 qPrintable(finder.Note()->text()));
        QVERIFY(finder.StartButton()->isEnabled());
    }
};

// Supplies main() with the application object the windows need. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(CFinderTest)
#include "FinderTest.moc"
