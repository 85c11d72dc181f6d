// The scan list's window on the main window's port against the simulated controller: the
// window's counts are the controller's, one request is on the line at a time, a send of the
// main window goes between two exchanges, and the master does not start beside the main
// window's continuous send. The list goes to a file and back through the window, and the one
// asked for or last used opens at the start.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>

#include "ScanSession.h"
#include "app/finder/FinderWnd.h"
#include "app/master/LastScanList.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanTable.h"
#include "app/pages/IntervalDlg.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"

namespace {

using namespace scantable;

const QString kExample = QStringLiteral(PARVOLIN_SOURCE_DIR "/examples/simcontroller-scan.json");

// Each frame sent after one of the master's requests, the master's or the main window's (to
// slave 5), follows a reply to it or its time-out: no two wait on the line at once.
constexpr std::uint8_t kBesideSlave = 0x05;

QStringList Overlaps(const linelog::CLineLog& log, std::int64_t timeoutNs)
{
    QStringList faults;
    const linelog::CFrame* pLastRequest = nullptr;
    bool bAnswered = false;
    for (const linelog::CFrame& frame : log.Frames()) {
        if (frame.direction == linedata::EDirection::kReceived) {
            bAnswered = true;
            continue;
        }
        if (pLastRequest && !bAnswered && frame.first.monoNs - pLastRequest->last.monoNs < timeoutNs)
            faults << QStringLiteral("frame %1 while %2 waited").arg(frame.index).arg(pLastRequest->index);
        if (frame.bytes.front() != kBesideSlave) {
            pLastRequest = &frame;
            bAnswered = false;
        }
    }
    return faults;
}

}  // namespace

class CScanWindowTest : public QObject {
    Q_OBJECT

private slots:
    void twoEntriesCountAsTheControllerDoesAndASendGoesBetween()
    {
        CScanSession session({"--no-reply", "4"});
        QVERIFY(session.m_peer.IsServing());
        CScanWnd& scan = session.Scan();
        QVERIFY(scan.isVisible());
        session.AddTwoEntries();
        scan.Timeout()->setValue(150);
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        QVERIFY(!scan.StartButton()->isEnabled());
        QTest::qWait(800);
        // To another slave, which the controller leaves unanswered and does not count.
        CTestTerminalDlg& dlg = *session.m_pDlg;
        controls::SetWindowText(dlg.m_editSend, std::string("\\05\\03\\00\\00\\00\\01\\85\\8E"));
        Click(dlg, res::IDC_SEND);
        // Waits for the counts rather than for a fixed time, which a loaded machine stretches.
        QVERIFY(CAppFixture::WaitFor([&] { return session.Sum(kReplies) > 20 && session.Sum(kTimeouts) > 0; },
                                     15000));
        // Stopped between two exchanges, so that no request is given up uncounted.
        QVERIFY(CAppFixture::WaitFor([&] { return !scan.Run().Scheduler().Waiting(); }));
        scan.StopButton()->click();
        QVERIFY(!scan.IsRunning());
        QVERIFY(scan.StartButton()->isEnabled());
        QVERIFY(CAppFixture::WaitFor([&] { return dlg.m_frameFeed.IsSettled(); }));
        const auto counts = ParseCounts(session.m_peer.Stop());
        const std::uint64_t replies = session.Sum(kReplies);
        const std::uint64_t timeouts = session.Sum(kTimeouts);
        QVERIFY2(replies > 20, qPrintable(QString::number(replies)));
        QCOMPARE(replies, counts.at("replies"));
        QCOMPARE(timeouts, counts.at("no_replies"));
        QVERIFY(timeouts > 0);
        QCOMPARE(replies + timeouts, counts.at("requests"));
        QCOMPARE(session.Sum(kExceptions), 0u);
        QCOMPARE(session.Sum(kBadChecks), 0u);
        for (int row = 0; row < 2; ++row)
            QVERIFY(!scan.Table()->item(row, kAchieved)->text().isEmpty());

        const linelog::CLineLog& log = dlg.m_frameFeed.Log();
        const QStringList overlaps = Overlaps(log, 150'000'000);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("; ")));
        const auto sentBeside = std::ranges::count_if(log.Frames(), [](const linelog::CFrame& frame) {
            return frame.direction == linedata::EDirection::kSent && frame.bytes.front() == kBesideSlave;
        });
        QCOMPARE(sentBeside, 1);
    }

    void doesNotStartWhileTheMainWindowSendsContinuously()
    {
        CScanSession session({});
        CTestTerminalDlg& dlg = *session.m_pDlg;
        WhenModal<QDialog>(
            [](QDialog* pModal) {
                auto* pDlg = dynamic_cast<CIntervalDlg*>(pModal);
                if (!pDlg)
                    return;
                qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL))->setText(QStringLiteral("100"));
                Click(*pDlg, res::IDOK);
            },
            1000);
        dlg.m_btnContinuous->click();
        QVERIFY(dlg.IsTimerRunning(CTerminalDlg::kSendTimer));
        session.AddTwoEntries();
        session.Scan().StartButton()->click();
        QVERIFY(!session.Scan().IsRunning());
        QVERIFY2(session.Scan().Note()->text().contains(QString::fromUtf8("连续发送")),
                 qPrintable(session.Scan().Note()->text()));
        QVERIFY(dlg.IsTimerRunning(CTerminalDlg::kSendTimer));
    }

    // Both read the port's replies themselves: neither starts while the other has the port.
    void theFinderDoesNotSearchWhileTheMasterRuns()
    {
        CScanSession session({});
        session.AddTwoEntries();
        session.Scan().StartButton()->click();
        QVERIFY(session.Scan().IsRunning());
        session.m_pDlg->m_btnFinder->click();
        CFinderWnd& finder = *session.m_pDlg->m_pFinderWnd;
        finder.StartButton()->click();
        QVERIFY(!finder.IsSearching());
        QVERIFY2(finder.Note()->text().contains(QString::fromUtf8("轮询")), qPrintable(finder.Note()->text()));
        session.Scan().StopButton()->click();
        finder.LastAddress()->setValue(finder.FirstAddress()->value() + 5);
        finder.StartButton()->click();
        QVERIFY(finder.IsSearching());
        session.Scan().StartButton()->click();
        QVERIFY(!session.Scan().IsRunning());
        QVERIFY2(session.Scan().Note()->text().contains(QString::fromUtf8("查找")),
                 qPrintable(session.Scan().Note()->text()));
        finder.CancelButton()->click();
    }

    void aValueWrittenIsReadBack_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("raw");
        QTest::newRow("register by 06") << QByteArray(R"({"function": 3, "start": 3, "count": 2, "periodMs": 50})")
                                        << QStringLiteral("1234") << QStringLiteral("04D2");
        QTest::newRow("32 bits by 10, CDAB")
            << QByteArray(R"({"function": 3, "start": 4, "count": 2, "periodMs": 50, "format": "u32", "wordOrder": "CDAB"})")
            << QStringLiteral("305419896") << QStringLiteral("5678 1234");
        QTest::newRow("coil by 05") << QByteArray(R"({"function": 1, "start": 2, "count": 3, "periodMs": 50})")
                                    << QStringLiteral("1") << QStringLiteral("0001");
    }

    void aValueWrittenIsReadBack()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, typed);
        QFETCH(QString, raw);
        CScanSession session({});
        CScanWnd& scan = session.Scan();
        QTemporaryDir dir;
        QVERIFY(OpenOneEntry(scan, dir, entry));
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        CRegisterTable& registers = *scan.Registers();
        QVERIFY(CAppFixture::WaitFor([&] { return !Cell(registers, 0, CRegisterTable::kUpdated).isEmpty(); }));
        QVERIFY(Cell(registers, 0, CRegisterTable::kRaw) != raw);
        EditValue(registers, 0, typed, Qt::Key_Return);
        const bool bReadBack = CAppFixture::WaitFor([&] {
            return Cell(registers, 0, CRegisterTable::kWritten) == QString::fromUtf8("已写入") &&
                   Cell(registers, 0, CRegisterTable::kRaw) == raw;
        });
        QVERIFY2(bReadBack, qPrintable(Cell(registers, 0, CRegisterTable::kWritten) + " / " +
                                       Cell(registers, 0, CRegisterTable::kRaw)));
        QCOMPARE(Cell(registers, 0, CRegisterTable::kValue), typed);
        scan.StopButton()->click();
    }

    // Leaving the cell is no write: the value read stays, and the controller gets no write.
    void onlyEnterWrites()
    {
        CScanSession session({});
        CScanWnd& scan = session.Scan();
        QTemporaryDir dir;
        QVERIFY(OpenOneEntry(scan, dir, R"({"function": 3, "start": 3, "count": 2, "periodMs": 50})"));
        scan.StartButton()->click();
        CRegisterTable& registers = *scan.Registers();
        QVERIFY(CAppFixture::WaitFor([&] { return !Cell(registers, 0, CRegisterTable::kUpdated).isEmpty(); }));
        EditValue(registers, 0, QStringLiteral("99"), Qt::Key_Tab);
        QTest::qWait(300);
        QCOMPARE(Cell(registers, 0, CRegisterTable::kValue), QStringLiteral("0"));
        QVERIFY(Cell(registers, 0, CRegisterTable::kWritten).isEmpty());
        // A value out of the format's range is refused in the row, and nothing goes.
        EditValue(registers, 0, QStringLiteral("70000"), Qt::Key_Return);
        QVERIFY(CAppFixture::WaitFor([&] { return Cell(registers, 0, CRegisterTable::kWritten) == QString::fromUtf8("值不对"); }));
        QTest::qWait(300);
        QCOMPARE(Cell(registers, 0, CRegisterTable::kValue), QStringLiteral("0"));
        scan.StopButton()->click();
    }

    // The register table shows a reading only under the entry it was read for: once the row
    // asks for other addresses, or another list is opened, it has read nothing yet.
    void aReadingShowsOnlyUnderItsEntry()
    {
        CScanSession session({});
        CScanWnd& scan = session.Scan();
        QTemporaryDir dir;
        QVERIFY(OpenOneEntry(scan, dir, R"({"function": 3, "start": 0, "count": 2, "periodMs": 50})"));
        scan.StartButton()->click();
        CRegisterTable& registers = *scan.Registers();
        QVERIFY(CAppFixture::WaitFor([&] { return !Cell(registers, 1, CRegisterTable::kRaw).isEmpty(); }));
        scan.StopButton()->click();
        const auto choose = [&] {
            scan.Table()->setCurrentCell(-1, -1);
            scan.Table()->setCurrentCell(0, kProtocol);
        };
        session.Set(0, kStart, QStringLiteral("5"));
        choose();
        QCOMPARE(Cell(registers, 0, CRegisterTable::kAddress), QStringLiteral("5"));
        QCOMPARE(Cell(registers, 0, CRegisterTable::kRaw), QString());
        session.Set(0, kStart, QStringLiteral("0"));
        choose();
        QVERIFY(!Cell(registers, 0, CRegisterTable::kRaw).isEmpty());
        QVERIFY(OpenOneEntry(scan, dir, R"({"function": 4, "start": 0, "count": 2})"));
        QCOMPARE(Cell(registers, 0, CRegisterTable::kRaw), QString());
    }

    void aWrongCellIsNamedAndNothingStarts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("protocol") << int(kProtocol) << QStringLiteral("CAN");
        QTest::newRow("function") << int(kFunction) << QStringLiteral("xy");
        QTest::newRow("count 0") << int(kCount) << QStringLiteral("0");
        QTest::newRow("start") << int(kStart) << QStringLiteral("-1");
        // Cells that read well but make no request: 126 registers is more than one read takes.
        QTest::newRow("count over the read") << int(kCount) << QStringLiteral("126");
    }

    void aWrongCellIsNamedAndNothingStarts()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        CScanSession session({});
        session.AddTwoEntries();
        session.Set(1, column, text);
        session.Scan().StartButton()->click();
        QVERIFY(!session.Scan().IsRunning());
        QVERIFY2(session.Scan().Note()->text().startsWith(QString::fromUtf8("第 2 项")),
                 qPrintable(session.Scan().Note()->text()));
    }

    void theListGoesToAFileAndBackWithItsUnknownKeys()
    {
        CScanSession session({});
        CScanWnd& scan = session.Scan();
        QVERIFY(scan.OpenFile(kExample));
        QCOMPARE(scan.Table()->rowCount(), 3);
        QCOMPARE(scan.Table()->item(1, kFunction)->text(), QStringLiteral("01"));
        QCOMPARE(scan.Table()->item(2, kProtocol)->text(), QStringLiteral("Host Link"));
        scan.Table()->item(0, kEnabled)->setCheckState(Qt::Unchecked);
        session.Set(2, kPeriod, QStringLiteral("250"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.json"));
        QVERIFY2(scan.SaveFile(path), qPrintable(scan.Note()->text()));
        // The list saved is the one the next start opens, and one that did not open is not.
        QCOMPARE(LastScanList(CProfile(ProfilePath())), path);
        const auto list = ReadScanListFile(path);
        QVERIFY(std::holds_alternative<CScanList>(list));
        const CScanList& read = std::get<CScanList>(list);
        QCOMPARE(read.entries.size(), 3u);
        QVERIFY(!read.entries[0].enabled);
        QCOMPARE(read.entries[2].periodMs, 250);
        // What the table does not show stays as it was read.
        QVERIFY(read.entries[0].format == polling::EValueFormat::kSigned);
        QVERIFY(read.kept.contains(QStringLiteral("comment")));
        QVERIFY(!scan.OpenFile(dir.filePath(QStringLiteral("absent.json"))));
        QCOMPARE(scan.Table()->rowCount(), 3);
        QVERIFY(!scan.Note()->text().isEmpty());
        QCOMPARE(LastScanList(CProfile(ProfilePath())), path);
    }

    // What make run opens: the example, shown at the start, which the controller at its
    // defaults answers whole.
    void theExampleAskedForShowsAndTheControllerAnswersItWhole()
    {
        CScanSession session({}, kExample);
        QVERIFY(session.m_peer.IsServing());
        QVERIFY(CAppFixture::WaitFor([&] { return session.m_pDlg->m_pScanWnd && session.Scan().isVisible(); }));
        CScanWnd& scan = session.Scan();
        QCOMPARE(scan.Table()->rowCount(), 3);
        QCOMPARE(LastScanList(CProfile(ProfilePath())), kExample);
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        const auto replied = [&] {
            for (int row = 0; row < 3; ++row) {
                if (scan.Table()->item(row, kReplies)->text().toInt() < 2)
                    return false;
            }
            return true;
        };
        QVERIFY(CAppFixture::WaitFor(replied, 6000));
        scan.StopButton()->click();
        for (int row = 0; row < 3; ++row) {
            for (int column : {int(kTimeouts), int(kExceptions), int(kBadChecks)})
                QCOMPARE(scan.Table()->item(row, column)->text(), QStringLiteral("0"));
            QCOMPARE(scan.Table()->item(row, kWhy)->text(), QString());
        }
    }

    // A list asked for that does not open shows its window all the same, saying why, and is
    // not kept as the one last used.
    void aListAskedForThatDoesNotOpenSaysWhyInItsWindow()
    {
        CAppFixture fixture;
        fixture.m_strScanListAsked = fixture.ConfigDir() + QStringLiteral("/absent.json");
        const CMessageBoxAnswerer boxes;
        const auto pDlg = fixture.StartWindow();
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_pScanWnd && pDlg->m_pScanWnd->isVisible(); }));
        QCOMPARE(pDlg->m_pScanWnd->Table()->rowCount(), 0);
        QVERIFY2(pDlg->m_pScanWnd->Note()->text().contains(QStringLiteral("absent.json")),
                 qPrintable(pDlg->m_pScanWnd->Note()->text()));
        QVERIFY(boxes.Texts().isEmpty());
        QCOMPARE(LastScanList(CProfile(ProfilePath())), QString());
    }

    // The list last used opens at the start without showing; one that no longer opens leaves
    // an empty list and says why in the window, with no box in the way of the start.
    void theListLastUsedOpensAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty for no file at all
        QTest::addColumn<int>("rows");
        QTest::newRow("there") << QByteArray("example") << 3;
        QTest::newRow("gone") << QByteArray() << 0;
        QTest::newRow("no scan list") << QByteArray("{\"entries\": []}") << 0;
    }

    void theListLastUsedOpensAtTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rows);
        CAppFixture fixture;
        const QString path = fixture.ConfigDir() + QStringLiteral("/last.json");
        if (content == "example")
            QVERIFY(QFile::copy(kExample, path));
        else if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        CProfile profile(ProfilePath());
        QVERIFY(KeepLastScanList(profile, path));
        const CMessageBoxAnswerer boxes;
        const auto pDlg = fixture.StartWindow();
        QTest::qWait(50);
        QVERIFY(boxes.Texts().isEmpty());
        QVERIFY(pDlg->m_pScanWnd);
        CScanWnd& scan = *pDlg->m_pScanWnd;
        QVERIFY(!scan.isVisible());
        QCOMPARE(scan.Table()->rowCount(), rows);
        if (rows > 0)
            QCOMPARE(scan.Note()->text(), QString());
        else
            QVERIFY2(scan.Note()->text().startsWith(QString::fromUtf8("上次的轮询表没有打开：")), qPrintable(scan.Note()->text()));
        // Kept for the next start: the file may come back.
        QCOMPARE(LastScanList(CProfile(ProfilePath())), path);
        pDlg->m_btnScan->click();
        QVERIFY(scan.isVisible());
        QCOMPARE(scan.Table()->rowCount(), rows);
    }
};

QTEST_MAIN(CScanWindowTest)
#include "ScanWindowTest.moc"
