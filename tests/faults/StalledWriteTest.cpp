// A send that flow control holds back: the window is held for the write's bound and no longer,
// and afterwards receives and sends as before, with nothing of the failed send trailing out.
#include <termios.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "framework/Controls.h"
#include "framework/ReportList.h"

class CStalledWriteTest : public QObject {
    Q_OBJECT
private slots:
    void windowAnswersAgainAfterTheWriteBound()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        auto* pSend = qobject_cast<QPushButton*>(pDlg->GetDlgItem(res::IDC_SEND));
        QVERIFY(pSend);
        controls::SetWindowText(pDlg->m_editSend, "hello");
        QCOMPARE(tcflow(fixture.m_pty.Slave(), TCOOFF), 0);

        QElapsedTimer elapsed;
        elapsed.start();
        pSend->click();
        const qint64 nHeldMs = elapsed.elapsed();
        // 10000 ms plus 1 ms per byte; a little more for the machine.
        QVERIFY2(nHeldMs >= 10000 && nHeldMs < 11500, qPrintable(QString::number(nHeldMs)));
        QCOMPARE(pDlg->m_nSendCount, 1);

        QCOMPARE(tcflow(fixture.m_pty.Slave(), TCOON), 0);
        QVERIFY(fixture.m_pty.PeerSend({'u', 'p'}));
        QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == Bytes{'u', 'p'}; }));
        pSend->click();
        QCOMPARE(pDlg->m_nSendCount, 2);
        QCOMPARE(fixture.m_pty.PeerReceive(64, std::chrono::milliseconds(300)),
                 (Bytes{'h', 'e', 'l', 'l', 'o'}));
    }
};

QTEST_MAIN(CStalledWriteTest)
#include "StalledWriteTest.moc"
