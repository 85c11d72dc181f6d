// With the driver marking line errors, a pty doubles every real FF it carries; the receive
// view, Save and the line log still get every byte value as it was sent, FF runs included, at
// a slow and at a fast line rate.
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include "AppFixture.h"
#include "framework/ReportList.h"

namespace {

// Every byte value in turn, with a run of one to five FF after every sixteenth, in whole rows.
Bytes ValuesWithFfRuns()
{
    Bytes bytes;
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value) {
            bytes.push_back(static_cast<unsigned char>(value));
            if (value % 16 == 0)
                bytes.insert(bytes.end(), std::size_t(value / 16 % 5 + 1), 0xFF);
        }
    }
    bytes.resize((bytes.size() + 15) / 16 * 16, 0xFF);
    return bytes;
}

}  // namespace

class CMarkedStreamTest : public QObject {
    Q_OBJECT
private slots:
    void everyByteValueArrivesAsSent_data()
    {
        QTest::addColumn<int>("nBaudRate");
        QTest::newRow("115200") << 115200;
        QTest::newRow("921600") << 921600;
    }

    void everyByteValueArrivesAsSent()
    {
        QFETCH(int, nBaudRate);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_port.m_nBaudRate = nBaudRate;
        QCOMPARE(pDlg->m_port.Open(), 1);
        const Bytes sent = ValuesWithFfRuns();
        QCOMPARE(::write(fixture.m_pty.Master(), sent.data(), sent.size()), ssize_t(sent.size()));
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_nRecvCount == int(sent.size()); }));
        QTest::qWait(100);
        QCOMPARE(pDlg->m_nRecvCount, int(sent.size()));
        QVERIFY(ShownBytes(*pDlg->m_listRecv) == sent);

        const QString path = fixture.ConfigDir() + QStringLiteral("/marked.txt");
        AnswerSaveDialog(path);
        pDlg->OnSave();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().toStdString() == SavedFile(0, sent));

        Bytes logged;
        const linelog::CLineLog& log = pDlg->m_frameFeed.Log();
        for (const linelog::CFrame& frame : log.Frames()) {
            logged.insert(logged.end(), frame.bytes.begin(), frame.bytes.end());
            QVERIFY(frame.marks.empty());
        }
        if (log.Open())
            logged.insert(logged.end(), log.Open()->bytes.begin(), log.Open()->bytes.end());
        QVERIFY(logged == sent);
    }
};

QTEST_MAIN(CMarkedStreamTest)
#include "MarkedStreamTest.moc"
