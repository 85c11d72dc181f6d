// The main window starts on a pty, shows what the peer sends and sends what is typed.
#include <QTest>

#include "AppFixture.h"
#include "framework/CodePage.h"
#include "framework/ReportList.h"

class CSmokeTest : public QObject {
    Q_OBJECT
private slots:
    void startsOpensAndReceives()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        QCOMPARE(FromCodePage(pDlg->GetWindowText()),
                 QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验"));
        QVERIFY(fixture.m_pty.PeerSend({'A', 'B', 0x00}));
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_listRecv->GetItemCount() == 1; }));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1), std::string(" 41 42 00") + std::string(13, ' '));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("AB."));
    }
};

QTEST_MAIN(CSmokeTest)
#include "SmokeTest.moc"
