// The driver's counts of line faults in the frame window, from a driver stood in for that keeps
// them: they count from the port's opening, rise as the driver's do, and a count no longer 0
// is red. A pty keeps none, and the window shows none.
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "LineStandIn.h"
#include "app/frames/FrameWnd.h"

namespace {

const QString kRed = QStringLiteral("<span style=\"color:#b00000\">%1</span>");

}  // namespace

class CLineCountsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { LineStandIn().SetCounts(std::nullopt); }

    void countsRiseFromTheOpeningAndChangedOnesAreRed()
    {
        serial_icounter_struct counts{};
        counts.frame = 9;
        counts.overrun = 4;
        LineStandIn().SetCounts(counts);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        CFrameWnd& frames = *pDlg->m_pFrameWnd;
        QVERIFY(CAppFixture::WaitFor([&] { return !frames.CountsText().isEmpty(); }));
        QCOMPARE(frames.CountsText(),
                 QString::fromUtf8("自打开以来　帧错误 0　校验错误 0　溢出 0　缓冲区溢出 0　中断 0"));

        counts.parity += 2;
        counts.brk += 1;
        LineStandIn().SetCounts(counts);
        const QString risen = QString::fromUtf8("自打开以来　帧错误 0　校验错误 %1　溢出 0　缓冲区溢出 0　中断 %2")
                                  .arg(kRed.arg(2), kRed.arg(1));
        QVERIFY2(CAppFixture::WaitFor([&] { return frames.CountsText() == risen; }), qPrintable(frames.CountsText()));
    }

    void aPtyShowsNoCounts()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        QTest::qWait(2 * CFrameWnd::kRefreshMs);
        QCOMPARE(pDlg->m_pFrameWnd->CountsText(), QString());
    }
};

QTEST_MAIN(CLineCountsTest)
#include "LineCountsTest.moc"
