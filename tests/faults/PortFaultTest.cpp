// The line fails under the running window: the peer hangs up in mid-stream and comes back on
// another device, and a second window asks for the port that the first one holds.
#include <atomic>
#include <ctime>
#include <thread>

#include <unistd.h>

#include <QEventLoop>
#include <QTest>

#include "AppFixture.h"
#include "ViewRows.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"

namespace {

const QString kOpenTitle = QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验");

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Writes `bytes` in chunks a few milliseconds apart, so that the window shows them as they
// come, and hangs up right after the last chunk, while it is still on the way.
void StreamThenHangUp(CPtyPair& pty, const Bytes& bytes)
{
    constexpr std::size_t kChunk = 256;
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = write(pty.Master(), bytes.data() + nDone, std::min(kChunk, bytes.size() - nDone));
        if (n <= 0)
            break;
        nDone += std::size_t(n);
        if (nDone < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pty.CloseMaster();
}

// The process's CPU time over one second of a plain event loop, as the program runs it, so
// that any timer that spins gets to spin.
double CpuSecondsOfOneSecondRunning()
{
    const double before = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    return ProcessCpuSeconds() - before;
}

bool StartsWith(const Bytes& bytes, const Bytes& prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

class CPortFaultTest : public QObject {
    Q_OBJECT
private slots:
    void hangUpMidStreamLeavesTheWindowIdleAndTheViewAsItWas();
    void sheetOpensTheDeviceThatComesBack();
    void secondWindowOnTheSamePortFailsToOpenIt();
};

void CPortFaultTest::hangUpMidStreamLeavesTheWindowIdleAndTheViewAsItWas()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kOpenTitle);
    const Bytes first = BytePattern(100);
    QVERIFY(fixture.m_pty.PeerSend(first));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == first; }));

    Bytes fed = first;
    const Bytes rest = BytePattern(12000);
    fed.insert(fed.end(), rest.begin(), rest.end());
    std::atomic<bool> bHungUp = false;
    std::thread peer([&] {
        StreamThenHangUp(fixture.m_pty, rest);
        bHungUp = true;
    });
    QVERIFY(CAppFixture::WaitFor([&] { return bHungUp.load(); }, 10000));
    peer.join();
    // What was still on the way when the line went down is the kernel's to keep or drop;
    // what the view shows by now must stay exactly as it is.
    QTest::qWait(300);
    const std::vector<ViewRow> rows = ViewRows(*pDlg->m_listRecv);
    QVERIFY(StartsWith(fed, ShownBytes(*pDlg->m_listRecv)));
    QVERIFY(ShownBytes(*pDlg->m_listRecv).size() > first.size());

    const double cpuSpent = CpuSecondsOfOneSecondRunning();
    QVERIFY2(cpuSpent < 0.3, qPrintable(QStringLiteral("%1 s of CPU in 1 s after the hang-up").arg(cpuSpent)));
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), QString::fromUtf8("COM口初始化失败"));
    QVERIFY(ViewRows(*pDlg->m_listRecv) == rows);
}

// The device comes back under another name; the sheet opens it and bytes flow again.
void CPortFaultTest::sheetOpensTheDeviceThatComesBack()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(fixture.m_pty.PeerSend({'a'}));
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_listRecv->GetItemCount() == 1; }));
    fixture.m_pty.CloseMaster();
    CPtyPair back;
    QVERIFY(CProfile(ProfilePath()).WriteProfileString("PORTS", "COM1", back.SlaveName()));
    AnswerSheet(true);
    pDlg->OnComSetup();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kOpenTitle);
    QCOMPARE(pDlg->m_port.DevicePath(), back.SlaveName());
    Bytes expected = ShownBytes(*pDlg->m_listRecv);
    QVERIFY(back.PeerSend({0xAA, 0x00, 0x55}));
    expected.insert(expected.end(), {0xAA, 0x00, 0x55});
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == expected; }));
}

void CPortFaultTest::secondWindowOnTheSamePortFailsToOpenIt()
{
    CAppFixture fixture;
    auto pFirst = fixture.StartWindow();
    QCOMPARE(FromCodePage(pFirst->GetWindowText()), kOpenTitle);
    auto pSecond = fixture.StartWindow();
    QCOMPARE(FromCodePage(pSecond->GetWindowText()), QString::fromUtf8("COM口初始化失败"));
    QVERIFY(!pSecond->m_port.IsOpen());
    // The port stays with the first window, whole.
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pFirst->m_listRecv) == Bytes{'o', 'k'}; }));
    QTest::qWait(150);
    QCOMPARE(pSecond->m_listRecv->GetItemCount(), 0);
}

QTEST_MAIN(CPortFaultTest)
#include "PortFaultTest.moc"
