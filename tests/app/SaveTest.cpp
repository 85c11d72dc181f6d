// Save writes the receive view to a text file, row by row with CR LF line ends, and reports a
// file that cannot be written in a stop-icon box, leaving the view as it was.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "AppFixture.h"
#include "FileBytes.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Shows `bytes` with one tick.
void Receive(CAppFixture& fixture, CTestTerminalDlg& dlg, const Bytes& bytes)
{
    dlg.OnPause();
    if (bytes.empty())
        return;
    QVERIFY(fixture.m_pty.PeerSend(bytes));
    RunReceiveTick(dlg);
}

// Presses Save and answers the dialog with `typed`.
void Save(CTestTerminalDlg& dlg, const QString& typed)
{
    // The answer is set up before the click, because the dialog runs inside the click and nothing
    // after it executes until the dialog is closed.
    AnswerSaveDialog(typed);
    Click(dlg, res::IDC_SAVE);
}

}  // namespace

class CSaveTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the bytes received, the name typed into the dialog, the name the file must
    // end up with and its exact content. In a line, the gap between the hex bytes and the text is
    // 18 spaces less one for each byte: 17 after one byte, 14 after four, 2 after a full row of
    // 16. The text of a short row therefore does not line up with that of a full one.
    void savesTheRowsAsTextLines_data()
    {
        QTest::addColumn<Bytes>("received");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty view, empty file")
            << Bytes{} << "empty.txt" << "empty.txt" << QByteArray();
        QTest::newRow("full row, then a last row of 3")
            << Text("abcdefghijklmnopxyz") << "rows.txt" << "rows.txt"
            << QByteArray(
                   "00000000  61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70  abcdefghijklmnop\r\n"
                   "00000010  78 79 7A               xyz\r\n");
        // The text part holds the received control bytes themselves, and each LF is written as CR
        // LF. The received 0D 0A thus comes out as 0D 0D 0A and splits the line in the file.
        QTest::newRow("CR LF inside a row")
            << Text("AB\r\nCD") << "crlf.txt" << "crlf.txt"
            << QByteArray("00000000  41 42 0D 0A 43 44            AB\r\r\nCD\r\n");
        // Only the zero byte is replaced by a dot in the text part; the bytes from 0x80 up go to
        // the file unchanged, with no conversion to another encoding.
        QTest::newRow("bytes written as they are")
            << Bytes{0x00, 0xD6, 0xD0, 0xFF} << "raw.txt" << "raw.txt"
            << QByteArray("00000000  00 D6 D0 FF" + QByteArray(14, ' ') + ".\xD6\xD0\xFF\r\n");
        QTest::newRow("a name without extension gets TXT")
            << Text("Q") << "plain" << "plain.TXT"
            << QByteArray("00000000  51" + QByteArray(17, ' ') + "Q\r\n");
    }

    void savesTheRowsAsTextLines()
    {
        QFETCH(Bytes, received);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QByteArray, content);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        CMessageBoxAnswerer boxes;
        Receive(fixture, *pDlg, received);
        Save(*pDlg, fixture.ConfigDir() + "/" + typed);
        // No box may appear for a new file, neither a question nor an error.
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(FileBytes(fixture.ConfigDir() + "/" + saved), content);
    }

    void replacesAnExistingFileAfterAsking()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        const QString path = fixture.ConfigDir() + "/old.txt";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is longer than the 32 bytes saved over it, so a file that was
        // overwritten but not cut to the new length would show leftover 'o' bytes in the final
        // comparison.
        old.write(QByteArray(500, 'o'));
        old.close();
        CMessageBoxAnswerer boxes;
        Receive(fixture, *pDlg, Text("N"));
        Save(*pDlg, path);
        // Exactly one box means the question about replacing was asked and no error followed it.
        QCOMPARE(boxes.m_boxes.size(), std::size_t(1));
        QVERIFY2(boxes.m_boxes[0].m_strText.contains(QStringLiteral("already exists")),
                 qPrintable(boxes.m_boxes[0].m_strText));
        QCOMPARE(FileBytes(path), QByteArray("00000000  4E" + QByteArray(17, ' ') + "N\r\n"));
    }

    void reportsAFileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("where");
        // %1 stands for the full path, filled in when the box is compared.
        QTest::addColumn<QString>("message");
        QTest::newRow("missing directory") << "missing" << "%1 contains an invalid path.";
        QTest::newRow("full disk") << "full" << "Disk full while accessing %1.";
        QTest::newRow("directory refused even to root") << "refused" << "Access to %1 was denied.";
    }

    void reportsAFileThatCannotBeWritten()
    {
        QFETCH(QString, where);
        QFETCH(QString, message);
        CAppFixture fixture;
        // The directory is never created, which is all the "missing" case needs; the other two
        // cases replace this path.
        QString path = fixture.ConfigDir() + "/missing/view.txt";
        if (where == "full") {
            // Through a link with an extension: a bare /dev/full would get ".TXT" appended.
            path = fixture.ConfigDir() + "/full.txt";
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        } else if (where == "refused") {
            // Tests run as root, who passes permission bits; sysfs refuses new files to anyone.
            if (!QFileInfo(QStringLiteral("/sys")).isDir())
                QSKIP("no /sys here");
            path = QStringLiteral("/sys/view.txt");
        }
        auto pDlg = fixture.StartWindow();
        // 18 bytes make one full row of 16 and a last row of 2, so the checks below cover both a
        // complete row and one that can still grow.
        Receive(fixture, *pDlg, Text("0123456789abcdefXY"));
        const std::vector<std::string> rowsBefore = {pDlg->m_listRecv->GetItemText(0, 1),
                                                     pDlg->m_listRecv->GetItemText(1, 1)};
        CMessageBoxAnswerer boxes;
        Save(*pDlg, path);

        QVERIFY(!boxes.m_boxes.empty());
        // The last box is the one compared, since the link to the full device already exists and a
        // question about replacing it may come before the error.
        QCOMPARE(boxes.m_boxes.back().m_strText, message.arg(path));
        QCOMPARE(boxes.m_boxes.back().m_nIcon, int(QMessageBox::Critical));
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 2);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1), rowsBefore[0]);
        QCOMPARE(pDlg->m_listRecv->GetItemText(1, 1), rowsBefore[1]);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("18"));
        // The length of the unfinished row must survive the failed save, or the next received byte
        // would be put in the wrong place.
        QCOMPARE(pDlg->m_rows.m_nRowLen, 2);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/sys/view.txt")));
    }
};

QTEST_MAIN(CSaveTest)
#include "SaveTest.moc"
