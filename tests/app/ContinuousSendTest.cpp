// Continuous sending: started through the interval dialog, sending at each tick of timer 2,
// stopped by a second click or by an edit of the send text, and by nothing else.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/AppTexts.h"
#include "app/pages/IntervalDlg.h"
#include "framework/CodePage.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"

namespace {

using namespace std::chrono_literals;

const QString kContinuous = QString::fromUtf8(texts::kContinuousSend);
const QString kStop = QString::fromUtf8(texts::kStopSending);

// Clicks the continuous-send button. If the interval dialog opens, what it shows goes to
// *pShown; it is then answered with `typed` and OK, or cancelled when `typed` is empty.
void ClickContinuous(CTestTerminalDlg& dlg, const QString& typed, QString* pShown = nullptr)
{
    WhenModal<QDialog>(
        [typed, pShown](QDialog* pModal) {
            auto* pDlg = dynamic_cast<CIntervalDlg*>(pModal);
            if (!pDlg)
                return;
            auto* pEdit = qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL));
            if (pShown)
                *pShown = pEdit->text();
            if (typed.isEmpty()) {
                Click(*pDlg, res::IDCANCEL);
                return;
            }
            pEdit->setText(typed);
            Click(*pDlg, res::IDOK);
        },
        1000);
    dlg.m_btnContinuous->click();
}

bool IsRunning(const CTestTerminalDlg& dlg)
{
    return dlg.IsTimerRunning(CTerminalDlg::kSendTimer) && dlg.m_btnContinuous->text() == kStop;
}

bool IsStopped(const CTestTerminalDlg& dlg)
{
    return !dlg.IsTimerRunning(CTerminalDlg::kSendTimer) &&
           dlg.m_btnContinuous->text() == kContinuous;
}

// What the peer receives within `timeout`, for as many bytes as it reads.
Bytes PeerReads(CAppFixture& fixture, std::size_t nCount, std::chrono::milliseconds timeout)
{
    Bytes got;
    CAppFixture::WaitFor(
        [&] {
            const Bytes more = fixture.m_pty.PeerReceive(nCount - got.size(), 5ms);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= nCount;
        },
        int(timeout.count()));
    return got;
}

// Lets the window run for a while and tells whether the peer got nothing meanwhile.
bool PeerGetsNothingFor(CAppFixture& fixture, int nMs)
{
    QTest::qWait(nMs);
    return fixture.m_pty.PeerReceive(1, 5ms).empty();
}

}  // namespace

class CContinuousSendTest : public QObject {
    Q_OBJECT
private slots:
    void startsFromTheDialogSendsAtEachTickAndStopsOnASecondClick()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "P");
        QString shown;
        ClickContinuous(*pDlg, QStringLiteral("30"), &shown);
        QCOMPARE(shown, QStringLiteral("1000"));
        QVERIFY(IsRunning(*pDlg));
        // The first send comes one interval later, not at once.
        QCOMPARE(controls::GetWindowText(pDlg->GetDlgItem(res::IDC_SEND_COUNT)), std::string("0"));
        QCOMPARE(PeerReads(fixture, 3, 2s), (Bytes{'P', 'P', 'P'}));

        // A dialog would open within the click; the watch is over before the next opening.
        auto pDialogOpened = std::make_shared<bool>(false);
        WhenModal<QDialog>([pDialogOpened](QDialog* pModal) {
            *pDialogOpened = true;
            pModal->reject();
        }, 50);
        pDlg->m_btnContinuous->click();
        QVERIFY(IsStopped(*pDlg));
        fixture.m_pty.PeerReceive(100, 50ms);
        QVERIFY(PeerGetsNothingFor(fixture, 150));
        QVERIFY(!*pDialogOpened);

        // Every opening shows 1000 again; Cancel starts nothing.
        shown.clear();
        ClickContinuous(*pDlg, QString(), &shown);
        QCOMPARE(shown, QStringLiteral("1000"));
        QVERIFY(IsStopped(*pDlg));
    }

    void typingStopsIt()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "T");
        ClickContinuous(*pDlg, QStringLiteral("30"));
        QCOMPARE(PeerReads(fixture, 2, 2s), (Bytes{'T', 'T'}));
        QTest::keyClick(pDlg->m_editSend, Qt::Key_End);
        QVERIFY(IsRunning(*pDlg));
        QTest::keyClicks(pDlg->m_editSend, "x");
        QVERIFY(IsStopped(*pDlg));
        fixture.m_pty.PeerReceive(100, 50ms);
        QVERIFY(PeerGetsNothingFor(fixture, 150));
    }

    void historyChoiceKeepsItRunningAndTheNextTickSendsTheChoice()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "H");
        Click(*pDlg, res::IDC_SEND);
        QCOMPARE(fixture.m_pty.PeerReceive(1, 2s), Bytes{'H'});
        controls::SetWindowText(pDlg->m_editSend, "P");
        ClickContinuous(*pDlg, QStringLiteral("30"));
        QCOMPARE(PeerReads(fixture, 1, 2s), Bytes{'P'});

        // The user picks the first entry with the arrow key, which chooses it at once.
        QTest::keyClick(pDlg->m_cboHistory, Qt::Key_Down);
        QCOMPARE(pDlg->m_editSend->toPlainText(), QStringLiteral("H"));
        QVERIFY(IsRunning(*pDlg));
        Bytes got;
        QVERIFY(CAppFixture::WaitFor([&] {
            const Bytes more = fixture.m_pty.PeerReceive(1, 5ms);
            got.insert(got.end(), more.begin(), more.end());
            return !got.empty() && got.back() == 'H';
        }));
        QCOMPARE(PeerReads(fixture, 2, 2s), (Bytes{'H', 'H'}));
    }

    void intervalDialogRefusesANonInteger()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        bool bStayedOpen = false;
        CMessageBoxAnswerer boxes;
        WhenModal<QDialog>([&bStayedOpen](QDialog* pModal) {
            auto* pDlg = dynamic_cast<CIntervalDlg*>(pModal);
            if (!pDlg)
                return;
            auto* pEdit = qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL));
            pEdit->setText(QStringLiteral("12.5"));
            Click(*pDlg, res::IDOK);
            bStayedOpen = pDlg->isVisible() && pEdit->selectedText() == QStringLiteral("12.5");
            // Blanks around the number are accepted.
            pEdit->setText(QStringLiteral(" 40 "));
            Click(*pDlg, res::IDOK);
        });
        pDlg->m_btnContinuous->click();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Please enter an integer.")});
        QVERIFY(bStayedOpen);
        QVERIFY(IsRunning(*pDlg));
        QCOMPARE(FindWindowTimer(*pDlg, Qt::PreciseTimer)->interval(), 40);
    }

    void intervalOutsideTheTimersRangeIsClamped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("interval");
        QTest::newRow("0") << "0" << 10;
        QTest::newRow("9") << "9" << 10;
        QTest::newRow("10") << "10" << 10;
        QTest::newRow("250") << "250" << 250;
        QTest::newRow("2^31-1") << "2147483647" << 2147483647;
        QTest::newRow("-1, read as unsigned") << "-1" << 2147483647;
        QTest::newRow("-2^31") << "-2147483648" << 2147483647;
    }

    void intervalOutsideTheTimersRangeIsClamped()
    {
        QFETCH(QString, typed);
        QFETCH(int, interval);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        ClickContinuous(*pDlg, typed);
        QVERIFY(IsRunning(*pDlg));
        QTimer* pTimer = FindWindowTimer(*pDlg, Qt::PreciseTimer);
        QVERIFY(pTimer);
        QCOMPARE(pTimer->interval(), interval);
    }

    void overLongTextPromptsOnceAndStops()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, std::string(300, 'L'));
        // The prompt stays open for ten intervals; the ticks meanwhile must not raise more.
        CMessageBoxAnswerer boxes(200);
        ClickContinuous(*pDlg, QStringLiteral("20"));
        QVERIFY(CAppFixture::WaitFor([&] { return IsStopped(*pDlg); }));
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("Please enter no more than 256 characters.")});
        // The send that raised the prompt goes on with the whole text.
        QCOMPARE(PeerReads(fixture, 300, 2s), Bytes(300, 'L'));
        QVERIFY(PeerGetsNothingFor(fixture, 100));
        QCOMPARE(controls::GetWindowText(pDlg->GetDlgItem(res::IDC_SEND_COUNT)), std::string("1"));
        QCOMPARE(boxes.m_boxes.size(), std::size_t(1));
    }

    void failedParseTicksSilently()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, R"(\4)");
        CMessageBoxAnswerer boxes;
        ClickContinuous(*pDlg, QStringLiteral("20"));
        QVERIFY(PeerGetsNothingFor(fixture, 200));
        QVERIFY(IsRunning(*pDlg));
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(controls::GetWindowText(pDlg->GetDlgItem(res::IDC_SEND_COUNT)), std::string("0"));
        QCOMPARE(pDlg->m_cboHistory->count(), 1);
    }
};

QTEST_MAIN(CContinuousSendTest)
#include "ContinuousSendTest.moc"
