// The scan list against the simulated controller over Host Link and raw text: a value written
// from the register table goes by the write of the entry's area and the running master reads
// it back, and an entry of send text with its check value, as the Add button makes it, is
// polled with its replies and time-outs counted as the controller counts them and each reply
// paired with its request in the line log.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ScanSession.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanTable.h"
#include "codec/CheckValue.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"

namespace {

using namespace scantable;

// The send text `text` with the check value of `kind` added by the main window's Add button.
std::string WithCheck(CTestTerminalDlg& dlg, const std::string& text, codec::CheckKind kind)
{
    controls::SetWindowText(dlg.m_editSend, text);
    dlg.m_cboCheck->setCurrentIndex(kind);
    Click(dlg, res::IDC_ADD_CHECK);
    return controls::GetWindowText(dlg.m_editSend);
}

// The frames sent that start with `head`.
QStringList SentStarting(const linelog::CLineLog& log, const std::string& head)
{
    QStringList sent;
    for (const linelog::CFrame& frame : log.Frames()) {
        const std::string text(frame.bytes.begin(), frame.bytes.end());
        if (frame.direction == linedata::EDirection::kSent && text.starts_with(head))
            sent << QString::fromStdString(text);
    }
    return sent;
}

std::uint64_t ReceivedFrames(const CTestTerminalDlg& dlg)
{
    return std::ranges::count_if(dlg.m_frameFeed.Log().Frames(), [](const linelog::CFrame& frame) {
        return frame.direction == linedata::EDirection::kReceived;
    });
}

}  // namespace

class CScanHostLinkTest : public QObject {
    Q_OBJECT

private slots:
    void aWordWrittenIsReadBack_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("write");
        QTest::newRow("CIO by WR")
            << QByteArray(R"({"protocol": "host-link", "slave": 0, "header": "RR", "start": 100, "count": 2, "periodMs": 50})")
            << QStringLiteral("4660") << QStringLiteral("1234") << QStringLiteral("@00WR01001234");
        QTest::newRow("DM by WD, 32 bits CDAB")
            << QByteArray(R"({"protocol": "host-link", "slave": 0, "header": "RD", "start": 500, "count": 4, "periodMs": 50, "format": "u32", "wordOrder": "CDAB"})")
            << QStringLiteral("305419896") << QStringLiteral("5678 1234") << QStringLiteral("@00WD050056781234");
    }

    void aWordWrittenIsReadBack()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, typed);
        QFETCH(QString, raw);
        QFETCH(QString, write);
        CScanSession session({});
        CScanWnd& scan = session.Scan();
        QTemporaryDir dir;
        QVERIFY(OpenOneEntry(scan, dir, entry));
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        CRegisterTable& registers = *scan.Registers();
        QCOMPARE(registers.rowCount(), 2);
        QVERIFY(CAppFixture::WaitFor([&] { return !Cell(registers, 0, CRegisterTable::kUpdated).isEmpty(); }));
        const QString untouched = Cell(registers, 1, CRegisterTable::kRaw);
        QVERIFY(Cell(registers, 0, CRegisterTable::kRaw) != raw);
        EditValue(registers, 0, typed, Qt::Key_Return);
        const bool bReadBack = CAppFixture::WaitFor([&] {
            return Cell(registers, 0, CRegisterTable::kWritten) == QString::fromUtf8("已写入") &&
                   Cell(registers, 0, CRegisterTable::kRaw) == raw;
        });
        QVERIFY2(bReadBack, qPrintable(Cell(registers, 0, CRegisterTable::kWritten) + " / " +
                                       Cell(registers, 0, CRegisterTable::kRaw)));
        QCOMPARE(Cell(registers, 0, CRegisterTable::kValue), typed);
        QCOMPARE(Cell(registers, 1, CRegisterTable::kRaw), untouched);
        QVERIFY(Cell(registers, 1, CRegisterTable::kWritten).isEmpty());
        scan.StopButton()->click();
        // The line log takes the port's bytes at the window's next line tick.
        const linelog::CLineLog& log = session.m_pDlg->m_frameFeed.Log();
        QVERIFY(CAppFixture::WaitFor([&] { return !SentStarting(log, "@00W").isEmpty(); }));
        const QStringList writes = SentStarting(log, "@00W");
        QCOMPARE(writes.size(), 1);
        QVERIFY2(writes[0].startsWith(write), qPrintable(writes[0]));
        const auto counts = ParseCounts(session.m_peer.Stop());
        QCOMPARE(counts.at("exceptions"), 0u);
        QCOMPARE(counts.at("others"), 0u);
    }

    // Every third request of the controller's goes unanswered, so both counts move.
    void sendTextWithItsCheckIsPolledAndCounted()
    {
        CScanSession session({"--no-reply", "3"});
        CTestTerminalDlg& dlg = *session.m_pDlg;
        const std::string hostLink = WithCheck(dlg, "@00RD00000002", codec::kOmronFcs);
        QCOMPARE(hostLink, std::string(R"(@00RD0000000254*\0D)"));
        const std::string modbus = WithCheck(dlg, R"(\01\03\00\00\00\02)", codec::kModbusCrc);
        QCOMPARE(modbus, std::string(R"(\01\03\00\00\00\02\C4\0B)"));
        CScanWnd& scan = session.Scan();
        for (int row = 0; row < 2; ++row) {
            scan.AddButton()->click();
            session.Set(row, kProtocol, QString::fromUtf8("文本"));
            session.Set(row, kFunction, QString::fromStdString(row == 0 ? hostLink : modbus));
            session.Set(row, kPeriod, QStringLiteral("60"));
        }
        scan.Timeout()->setValue(150);
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        QTest::qWait(1500);
        QVERIFY(CAppFixture::WaitFor([&] { return !scan.Run().Scheduler().Waiting(); }));
        scan.StopButton()->click();
        const auto counts = ParseCounts(session.m_peer.Stop());
        for (int row = 0; row < 2; ++row) {
            QVERIFY2(scan.Table()->item(row, kReplies)->text().toInt() > 3,
                     qPrintable(scan.Table()->item(row, kReplies)->text()));
        }
        QCOMPARE(session.Sum(kReplies), counts.at("replies"));
        QCOMPARE(session.Sum(kTimeouts), counts.at("no_replies"));
        QVERIFY(session.Sum(kTimeouts) > 0);
        QCOMPARE(session.Sum(kReplies) + session.Sum(kTimeouts), counts.at("requests"));
        QCOMPARE(counts.at("others"), 0u);
        // In the line log each reply is paired with the request it answers, the time-outs
        // included: the master's requests never overlap.
        QVERIFY(CAppFixture::WaitFor([&] { return ReceivedFrames(dlg) >= session.Sum(kReplies); }));
        QStringList unpaired;
        for (const linelog::CFrame& frame : dlg.m_frameFeed.Log().Frames()) {
            const polling::EPairMark mark = dlg.m_frameFeed.Poll().PairOf(frame.index).mark;
            if (mark == polling::EPairMark::kOverlap || mark == polling::EPairMark::kUnexpected)
                unpaired << QString::number(frame.index) + QString::fromUtf8(polling::PairMarkText(mark));
        }
        QVERIFY2(unpaired.isEmpty(), qPrintable(unpaired.join(' ')));
    }
};

QTEST_MAIN(CScanHostLinkTest)
#include "ScanHostLinkTest.moc"
