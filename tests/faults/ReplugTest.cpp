// The adapter is pulled and plugged back while the window sends continuously: its stable name
// is a link, as in /dev/serial/by-id, that leads to a pty; the pty's peer goes away with the
// link, and a new pty is published under the same name. How soon each change shows is a
// figure of the machine, not asserted here: the waits only keep a fault from hanging the run.
#include <termios.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "EnglishWords.h"
#include "HoldingProcess.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"

using namespace std::chrono_literals;

namespace {

const QString kFailedTitle = QString::fromUtf8("COM口初始化失败");
const QString kOpenTitle = QString::fromUtf8("COM1 波特率:9600 数据位:8 停止位:2位 校验位:无校验");

// What the peer receives within `timeout`, stopping at `nCount` bytes.
Bytes PeerReads(CPtyPair& pty, std::size_t nCount, int nTimeoutMs)
{
    Bytes got;
    CAppFixture::WaitFor(
        [&] {
            const Bytes more = pty.PeerReceive(nCount - got.size(), 5ms);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= nCount;
        },
        nTimeoutMs);
    return got;
}

// Settings other than the port's defaults, so that a reopening with defaults would show.
ComPageView Confirmed()
{
    ComPageView confirmed;
    confirmed.strBaudRate = QStringLiteral("9600");
    confirmed.nStopBits = 2;
    return confirmed;
}

int SendCount(CTerminalDlg& dlg)
{
    dlg.UpdateData(true);
    return dlg.m_nSendCount;
}

}  // namespace

class CReplugTest : public QObject {
    Q_OBJECT
private slots:
    void replugDuringContinuousSendingResumes();
    void linkGoneWithoutAHangUpGivesThePortUp();
    void portConfirmedBeforeItsDeviceOpensWhenItComes();
    void portHeldWhenConfirmedOpensOnceReleased();
};

void CReplugTest::replugDuringContinuousSendingResumes()
{
    CAppFixture fixture;
    const std::string link = fixture.ConfigDir().toStdString() + "/usb-Maker_Adapter_T1-if00-port0";
    QCOMPARE(symlink(fixture.m_pty.SlaveName().c_str(), link.c_str()), 0);
    QVERIFY(CProfile(ProfilePath()).WriteProfileString("PORTS", "COM1", link));
    auto pDlg = fixture.StartWindow(true, [](QDialog* pSheet) { SetComPage(pSheet, Confirmed()); });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kOpenTitle);
    pDlg->m_editSend->setPlainText(QStringLiteral("AB"));
    pDlg->SetTimer(CTerminalDlg::kSendTimer, 100, true);
    QCOMPARE(PeerReads(fixture.m_pty, 2, 3000), (Bytes{'A', 'B'}));
    QVERIFY(fixture.m_pty.PeerSend({'x', 'y'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv).size() >= 2; }));

    fixture.m_pty.CloseMaster();
    QCOMPARE(unlink(link.c_str()), 0);
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kFailedTitle; }));
    QVERIFY(!pDlg->m_port.IsOpen());
    const QString lostTip = pDlg->GetDlgItem(res::ID_COM_SETUP)->toolTip();
    QVERIFY2(EnglishWords(lostTip, {QString::fromStdString(link)}).isEmpty(), qPrintable(lostTip));
    const Bytes shown = ShownBytes(*pDlg->m_listRecv);
    const int nSentBefore = SendCount(*pDlg);
    QTest::qWait(400);
    QVERIFY(SendCount(*pDlg) > nSentBefore);
    QCOMPARE(ShownBytes(*pDlg->m_listRecv), shown);

    CPtyPair back;
    QCOMPARE(symlink(back.SlaveName().c_str(), link.c_str()), 0);
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kOpenTitle; }));
    termios line{};
    QCOMPARE(tcgetattr(back.Master(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QVERIFY(line.c_cflag & CSTOPB);
    QCOMPARE(PeerReads(back, 2, 3000), (Bytes{'A', 'B'}));
    QVERIFY(back.PeerSend({0x00, 0xFF, 0x55}));
    Bytes expected = shown;
    expected.insert(expected.end(), {0x00, 0xFF, 0x55});
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == expected; }));
    pDlg->KillTimer(CTerminalDlg::kSendTimer);
}

// The stable name goes while the line stays up (udev removed the link first): the change at
// the path gives the port up, and the link's return opens it again.
void CReplugTest::linkGoneWithoutAHangUpGivesThePortUp()
{
    CAppFixture fixture;
    const std::string link = fixture.ConfigDir().toStdString() + "/usb-Maker_Adapter_T3-if00-port0";
    QCOMPARE(symlink(fixture.m_pty.SlaveName().c_str(), link.c_str()), 0);
    QVERIFY(CProfile(ProfilePath()).WriteProfileString("PORTS", "COM1", link));
    auto pDlg = fixture.StartWindow(true, [](QDialog* pSheet) { SetComPage(pSheet, Confirmed()); });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kOpenTitle);
    QCOMPARE(unlink(link.c_str()), 0);
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kFailedTitle; }));
    QVERIFY(!pDlg->m_port.IsOpen());
    QCOMPARE(symlink(fixture.m_pty.SlaveName().c_str(), link.c_str()), 0);
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kOpenTitle; }));
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == Bytes{'o', 'k'}; }));
}

// Confirmed while nothing is at the path: the port opens once the device appears there.
void CReplugTest::portConfirmedBeforeItsDeviceOpensWhenItComes()
{
    CAppFixture fixture;
    const std::string link = fixture.ConfigDir().toStdString() + "/usb-Maker_Adapter_T2-if00-port0";
    QVERIFY(CProfile(ProfilePath()).WriteProfileString("PORTS", "COM1", link));
    auto pDlg = fixture.StartWindow(true, [](QDialog* pSheet) { SetComPage(pSheet, Confirmed()); });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kFailedTitle);
    QCOMPARE(symlink(fixture.m_pty.SlaveName().c_str(), link.c_str()), 0);
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kOpenTitle; }));
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == Bytes{'o', 'k'}; }));
}

// Another program held the line when the settings were confirmed; once it quits, the port
// opens by itself with those settings.
void CReplugTest::portHeldWhenConfirmedOpensOnceReleased()
{
    CAppFixture fixture;
    auto pHolder = std::make_unique<CHoldingProcess>(fixture.m_pty.SlaveName(), "line-holder");
    QVERIFY(pHolder->Pid() > 0);
    auto pDlg = fixture.StartWindow(true, [](QDialog* pSheet) { SetComPage(pSheet, Confirmed()); });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kFailedTitle);
    pHolder.reset();
    QVERIFY(CAppFixture::WaitFor([&] { return FromCodePage(pDlg->GetWindowText()) == kOpenTitle; }));
    QCOMPARE(pDlg->GetDlgItem(res::ID_COM_SETUP)->toolTip(), QString());
    termios line{};
    QCOMPARE(tcgetattr(fixture.m_pty.Master(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QVERIFY(line.c_cflag & CSTOPB);
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == Bytes{'o', 'k'}; }));
}

QTEST_MAIN(CReplugTest)
#include "ReplugTest.moc"
