// The tap's window, opened from the main window's "监听…": between two pty pairs it forwards a
// request and its reply and shows both ways in its frame table, the master's frame paired with
// its reply; the main window's own port is refused with the reason.
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameCells.h"
#include "app/frames/FrameWnd.h"
#include "app/tap/TapWnd.h"

using namespace std::chrono_literals;

class CTapWindowTest : public QObject {
    Q_OBJECT
private slots:
    void forwardsAndShowsBothWays()
    {
        // The fixture stands first and owns the surroundings, so the tap window reached below
        // through the dialog lives as long as pDlg does.
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // A larger y puts the tap button below the finder button, and the equal right edges keep
        // the two in one column.
        QVERIFY(pDlg->m_btnTap->y() > pDlg->m_btnFinder->y());
        QCOMPARE(pDlg->m_btnTap->geometry().right(), pDlg->m_btnFinder->geometry().right());
        pDlg->m_btnTap->click();
        CTapWnd& tap = *pDlg->m_pTapWnd;
        QVERIFY(tap.isVisible());
        CPtyPair ptyA;
        CPtyPair ptyB;
        // The combo boxes take typed text, so a bare pty path serves as a port that no list
        // offers.
        tap.m_cboA->setCurrentText(QString::fromStdString(ptyA.SlaveName()));
        tap.m_cboB->setCurrentText(QString::fromStdString(ptyB.SlaveName()));
        tap.m_cboBaud->setCurrentText(QStringLiteral("115200"));
        tap.m_btnStart->click();
        QVERIFY2(tap.IsRunning(), qPrintable(tap.StatusText()));
        QCOMPARE(tap.StatusText(), QString::fromUtf8("转发中"));

        // A read of one register from slave 1 and its answer, two data bytes 00 2A, which is 42.
        // The last two bytes of each frame are its CRC, low byte first.
        const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
        const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};
        // Bytes written to a pty's master come out at its slave, which the tap has opened, so what
        // arrives at the other pair's master has crossed the tap. The reply is written only once
        // the request is through, which fixes the request as row 0 and the reply as row 1.
        QVERIFY(write(ptyA.Master(), request.data(), request.size()) == ssize_t(request.size()));
        QCOMPARE(ptyB.PeerReceive(request.size(), 2s), request);
        QVERIFY(write(ptyB.Master(), reply.data(), reply.size()) == ssize_t(reply.size()));
        QCOMPARE(ptyA.PeerReceive(reply.size(), 2s), reply);

        CFrameModel& model = *tap.m_pFrameWnd->Model();
        const auto cell = [&](int row, frames::Column column) {
            return model.data(model.index(row, int(column)), Qt::DisplayRole).toString();
        };
        // Bytes arriving at the far side prove the forwarding alone, while the table may still lag
        // behind. Both conditions are polled for, since the checks below read the pair cell of row
        // 1 as well as the two rows.
        QVERIFY(CAppFixture::WaitFor([&] { return model.rowCount() == 2 && !cell(1, frames::Column::Pair).isEmpty(); }));
        QCOMPARE(cell(0, frames::Column::Direction), QString::fromUtf8(frames::kAtoB));
        QCOMPARE(cell(1, frames::Column::Direction), QString::fromUtf8(frames::kBtoA));
        // The reply's cell names its partner by number, and the first frame logged is #1.
        QVERIFY2(cell(1, frames::Column::Pair).contains(QStringLiteral("#1")), qPrintable(cell(1, frames::Column::Pair)));

        // The button that started the tap also stops it, after which the ports can be chosen
        // again.
        tap.m_btnStart->click();
        QVERIFY(!tap.IsRunning());
        QVERIFY(tap.m_cboA->isEnabled());
    }

    void refusesThePortTheMainWindowHolds()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // The refusal below means something only while the main window really holds its port.
        QVERIFY(pDlg->m_port.IsOpen());
        pDlg->m_btnTap->click();
        CTapWnd& tap = *pDlg->m_pTapWnd;
        CPtyPair ptyB;
        tap.m_cboA->setCurrentText(QStringLiteral("COM1"));
        // Side B gets a free pty, leaving side A as the only cause for a refusal.
        tap.m_cboB->setCurrentText(QString::fromStdString(ptyB.SlaveName()));
        tap.m_btnStart->click();
        QVERIFY(!tap.IsRunning());
        // The prefix is three characters long, so a size above 3 means that a reason follows it.
        QVERIFY2(tap.StatusText().startsWith(QString::fromUtf8("A口：")) && tap.StatusText().size() > 3,
                 qPrintable(tap.StatusText()));
        // The main window's port goes on as it was.
        QVERIFY(pDlg->m_port.IsOpen());
    }
};

QTEST_MAIN(CTapWindowTest)
#include "TapWindowTest.moc"
