// Dialogs built from templates on real widgets: controls, units and fonts, keyboard, the modal
// run, timers, sizing, the message table and message boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "TestSupport.h"
#include "TestTemplate.h"
#include "TextFit.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/MultiLineEdit.h"
#include "framework/ReportList.h"

using namespace test;

namespace {

// Records what the framework calls.
class CProbeDlg : public CDialog {
public:
    CProbeDlg() : CDialog(&kTemplate) {}

    bool OnInitDialog() override
    {
        // Recorded before the base class runs. The members start with the opposite of what the
        // test expects (visible, -1 entries), so an OnInitDialog that was not called would show.
        m_bVisibleAtInit = isVisible();
        m_nEntriesAtInit = qobject_cast<QComboBox*>(GetDlgItem(kIdList))->count();
        // 0 means do not end, so a test cannot ask for 0 as the result.
        if (m_nEndAtInit)
            EndDialog(m_nEndAtInit);
        return CDialog::OnInitDialog();
    }
    void OnTimer(int nIDEvent) override
    {
        m_ticks.push_back(nIDEvent);
        if (m_nBlockMs > 0) {
            // The exchange resets the member to 0, so just one tick blocks; later ticks return at
            // once.
            QThread::msleep(std::exchange(m_nBlockMs, 0));
            // Started after the sleep: isValid() then tells that the block is over, and elapsed()
            // counts from its end.
            m_blockEnded.start();
        }
    }
    void OnSize(int nType, int cx, int cy) override
    {
        // Keeps width() beside cx, to show whether the widget already had its new size when the
        // call came.
        m_sizes.push_back({nType, cx, cy, width()});
    }

    struct Size {
        int nType, cx, cy, nWidthThen;
    };
    bool m_bVisibleAtInit = true;
    int m_nEntriesAtInit = -1;
    int m_nEndAtInit = 0;
    unsigned long m_nBlockMs = 0;
    QElapsedTimer m_blockEnded;
    std::vector<int> m_ticks;
    std::vector<Size> m_sizes;
    int m_nClicks = 0;
    int m_nEdits = 0;
    int m_nChoices = 0;
    void OnPush() { ++m_nClicks; }
    void OnEdit() { ++m_nEdits; }
    void OnChoose() { ++m_nChoices; }
};

}  // namespace

// The constructor builds the controls, so tests of structure use a dialog that is never shown.
// Those that need focus or the keyboard do their steps in the action given to RunModal, while the
// dialog is up.
class CDialogTest : public QObject {
    Q_OBJECT
private slots:
    void WidgetsFollowKindAndStyle();
    void CombosAreFilledBeforeInitAndKeepNoSelection();
    void TabOrderIsTemplateOrder();
    void LabelMnemonicFocusesTheNextControl();
    void EnterPressesTheDefaultButtonUnlessFocusIsOnAnother();
    void ModalRunEnds_data();
    void ModalRunEnds();
    void InitRunsHiddenAndCanEndTheDialog();
    void FocusStartsOnTheFirstTabStop();
    void MissingTemplateGivesMinusOne();
    void OneModalRunAfterAnother();
    void DialogUnitsConvertEdgeByEdge();
    void SystemFontAndBaseUnits();
    void RealTemplatesFitTheirTexts_data();
    void RealTemplatesFitTheirTexts();
    void TimersByIdReplaceAndStop();
    void TimerChangesKind();
    void TicksGoOnDuringAnotherModalLoop();
    void TicksDoNotPileUp();
    void SizeChangesReachOnSize();
    void MessageTableRoutesNotifications();
    void CaptionInTheCodePage();
    void MessageBoxCaptionTextAndIcon_data();
    void MessageBoxCaptionTextAndIcon();
};

void CDialogTest::WidgetsFollowKindAndStyle()
{
    CDialog dlg(&kTemplate);
    QVERIFY(qobject_cast<QLineEdit*>(dlg.GetDlgItem(kIdText)));
    auto* pMulti = qobject_cast<CMultiLineEdit*>(dlg.GetDlgItem(kIdMulti));
    QVERIFY(pMulti && pMulti->tabChangesFocus());
    auto* pReadOnly = qobject_cast<QLineEdit*>(dlg.GetDlgItem(kIdReadOnly));
    QVERIFY(pReadOnly && pReadOnly->isReadOnly());
    // Tab passes over a read-only edit, yet a click can still focus it, so its text can be
    // selected and copied.
    QCOMPARE(pReadOnly->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(dlg.GetDlgItem(kIdText)->focusPolicy(), Qt::StrongFocus);
    QVERIFY(qobject_cast<QCheckBox*>(dlg.GetDlgItem(kIdCheck)));
    QVERIFY(!qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdList))->isEditable());
    QVERIFY(qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdEditCombo))->isEditable());
    QVERIFY(qobject_cast<CListCtrl*>(dlg.GetDlgItem(kIdReport)));
    QVERIFY(qobject_cast<QPushButton*>(dlg.GetDlgItem(res::IDOK))->isDefault());
    QVERIFY(!qobject_cast<QPushButton*>(dlg.GetDlgItem(kIdPush))->isDefault());
    QCOMPARE(dlg.GetDlgItem(12345), nullptr);
    // The group box is a frame behind the controls, not their container.
    QList<QWidget*> widgets = dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Qt keeps child widgets in stacking order, the lowest first, so the first child is painted
    // behind its siblings.
    QVERIFY(qobject_cast<QGroupBox*>(widgets.first()));
    QCOMPARE(dlg.GetDlgItem(kIdCheck)->parentWidget(), &dlg);
    // A combo box is as high as its closed box, not as its template height with the list.
    QVERIFY(dlg.GetDlgItem(kIdList)->height() < dlg.DialogUnitsToPixels({0, 0, 0, 16}).height());
    // size() leaves out the window frame, so the template's measures are those of the client area:
    // at base units of 8 by 16, 190 by 122 units give 380 by 244 pixels.
    QCOMPARE(dlg.size(), dlg.DialogUnitsToPixels({0, 0, 190, 122}).size());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Test"));
}

void CDialogTest::CombosAreFilledBeforeInitAndKeepNoSelection()
{
    CDialog dlg(&kTemplate);
    auto* pList = qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdList));
    auto* pSorted = qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdEditCombo));
    QCOMPARE(pList->count(), 2);
    QCOMPARE(pList->itemText(0), QStringLiteral("b"));
    // A QComboBox selects the first entry added to an empty box by itself, so the filling has to
    // take that selection back.
    QCOMPARE(pList->currentIndex(), -1);
    QCOMPARE(pSorted->itemText(0), QStringLiteral("A"));
    QCOMPARE(pSorted->itemText(1), QStringLiteral("b"));
    QCOMPARE(pSorted->itemText(2), QStringLiteral("c"));
    QCOMPARE(pSorted->currentIndex(), -1);
    // An editable box has a text of its own beside the index; both must be empty.
    QCOMPARE(pSorted->currentText(), QString());
}

void CDialogTest::TabOrderIsTemplateOrder()
{
    CDialog dlg(&kTemplate);
    std::vector<int> order;
    RunModal(dlg, [&order](CDialog* pDlg) {
        // The focus is noted before Tab is pressed, so the first entry is where the dialog starts
        // and ten rounds give ten stops.
        for (int i = 0; i < 10; ++i) {
            QWidget* pFocus = QApplication::focusWidget();
            // In an editable combo box the focus sits on the inner line edit, which has no id
            // here; its parent is the control meant.
            if (qobject_cast<QComboBox*>(pFocus->parentWidget()))
                pFocus = pFocus->parentWidget();
            // The report list is looked for too, although it is not expected within these ten
            // stops. A stop on a control that is missing from this list, such as the read-only
            // edit, would leave the order one entry short.
            for (int id : {kIdText, kIdMulti, kIdNumber, kIdNumber2, kIdCheck, kIdList, kIdEditCombo,
                           res::IDOK, res::IDCANCEL, kIdPush, kIdReport}) {
                if (pDlg->GetDlgItem(id) == pFocus)
                    order.push_back(id);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    });
    const std::vector<int> expected = {kIdText, kIdMulti, kIdNumber, kIdNumber2, kIdCheck,
                                       kIdList, kIdEditCombo, res::IDOK, res::IDCANCEL, kIdPush};
    QCOMPARE(order, expected);
}

void CDialogTest::LabelMnemonicFocusesTheNextControl()
{
    CDialog dlg(&kTemplate);
    QWidget* pFocused = nullptr;
    RunModal(dlg, [&pFocused](CDialog* pDlg) {
        QTest::keyClick(pDlg, Qt::Key_U, Qt::AltModifier);
        // Read while the dialog is still up, since the focus is gone once the run has ended.
        pFocused = QApplication::focusWidget();
    });
    QCOMPARE(pFocused, dlg.GetDlgItem(kIdNumber));
}

void CDialogTest::EnterPressesTheDefaultButtonUnlessFocusIsOnAnother()
{
    CProbeDlg dlg;
    // The table makes the push button's click countable; OK needs no entry, the dialog handles it
    // itself.
    const MessageEntry<CProbeDlg> map[] = {{Notify::Clicked, kIdPush, &CProbeDlg::OnPush}};
    QVERIFY(dlg.ConnectMessageMap<CProbeDlg>(map));
    const int nResult = RunModal(dlg, [](CDialog* pDlg) {
        pDlg->GetDlgItem(kIdPush)->setFocus();
        // The focused button takes Enter: one click is counted and the dialog stays open. Had the
        // default button been pressed instead, the run would have ended here with no click.
        QTest::keyClick(pDlg->GetDlgItem(kIdPush), Qt::Key_Return);
        // From an edit, single- or multi-line, Enter goes to the default button.
        pDlg->GetDlgItem(kIdMulti)->setFocus();
        QTest::keyClick(pDlg->GetDlgItem(kIdMulti), Qt::Key_Return);
    });
    QCOMPARE(dlg.m_nClicks, 1);
    QCOMPARE(nResult, int(res::IDOK));
    // Enter must not leave a line break in the multi-line edit on its way to the default button.
    // The controls outlive the modal run, so the text can be read now.
    QCOMPARE(controls::GetWindowText(dlg.GetDlgItem(kIdMulti)), std::string());
}

void CDialogTest::ModalRunEnds_data()
{
    QTest::addColumn<std::function<void(CDialog*)>>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("Esc") << std::function<void(CDialog*)>([](CDialog* p) { QTest::keyClick(p, Qt::Key_Escape); })
                         << int(res::IDCANCEL);
    QTest::newRow("close box") << std::function<void(CDialog*)>([](CDialog* p) { p->close(); })
                               << int(res::IDCANCEL);
    QTest::newRow("Cancel button") << std::function<void(CDialog*)>([](CDialog* p) {
        qobject_cast<QPushButton*>(p->GetDlgItem(res::IDCANCEL))->click();
    }) << int(res::IDCANCEL);
    QTest::newRow("OK button") << std::function<void(CDialog*)>([](CDialog* p) {
        qobject_cast<QPushButton*>(p->GetDlgItem(res::IDOK))->click();
    }) << int(res::IDOK);
    QTest::newRow("Enter in an edit") << std::function<void(CDialog*)>([](CDialog* p) {
        QTest::keyClick(p->GetDlgItem(kIdText), Qt::Key_Return);
    }) << int(res::IDOK);
    // A number handed straight to EndDialog must come back unchanged as the result of the run.
    QTest::newRow("EndDialog") << std::function<void(CDialog*)>([](CDialog* p) { p->EndDialog(42); }) << 42;
}

void CDialogTest::ModalRunEnds()
{
    QFETCH(std::function<void(CDialog*)>, action);
    QFETCH(int, result);
    // A plain CDialog without a message table, so what ends the run is the base class's own
    // handling.
    CDialog dlg(&kTemplate);
    QCOMPARE(RunModal(dlg, action), result);
    QVERIFY(!dlg.isVisible());
}

void CDialogTest::InitRunsHiddenAndCanEndTheDialog()
{
    CProbeDlg dlg;
    dlg.m_nEndAtInit = 7;
    // Called without RunModal: OnInitDialog ends the dialog itself, so no action is needed to
    // close it, and its 7 is the result.
    QCOMPARE(dlg.DoModal(), 7);
    QVERIFY(!dlg.m_bVisibleAtInit);
    QCOMPARE(dlg.m_nEntriesAtInit, 2);
}

void CDialogTest::FocusStartsOnTheFirstTabStop()
{
    CDialog dlg(&kTemplate);
    QWidget* pFocus = nullptr;
    // The action does nothing but read the focus, so it sees where the dialog itself has put it.
    RunModal(dlg, [&pFocus](CDialog*) { pFocus = QApplication::focusWidget(); });
    QCOMPARE(pFocus, dlg.GetDlgItem(kIdText));
}

void CDialogTest::MissingTemplateGivesMinusOne()
{
    // An id without a template: construction goes through, and DoModal reports the failure.
    CDialog dlg(987654);
    QCOMPARE(dlg.DoModal(), -1);
}

// Closing the only window must not end the run of the next one.
void CDialogTest::OneModalRunAfterAnother()
{
    CDialog first(&kTemplate);
    // Qt may ask the application to quit when its last visible window closes; such a request left
    // over here would hit the next event loop.
    QCOMPARE(RunModal(first, [](CDialog* p) { p->close(); }), int(res::IDCANCEL));
    CDialog second(&kTemplate);
    QElapsedTimer elapsed;
    elapsed.start();
    const int nResult = RunModal(second, [](CDialog* p) {
        // Stays in the loop long enough for a leftover quit to strike. The run would then end
        // early, which the elapsed time shows, or with a result other than 5.
        QTest::qWait(100);
        p->EndDialog(5);
    });
    QCOMPARE(nResult, 5);
    QVERIFY(elapsed.elapsed() >= 100);
}

void CDialogTest::DialogUnitsConvertEdgeByEdge()
{
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height: 323 * 8 / 4 = 646 and 204 * 16 / 8 = 408.
    QCOMPARE(DialogUnitsToPixels({0, 0, 323, 204}, {8, 16}), QRect(0, 0, 646, 408));
    // Left 7 * 7 / 4 = 12.25 gives 12, right 24 * 7 / 4 = 42, so the width is 30. Top 9 * 14 / 8 =
    // 15.75 gives 16, bottom 17 * 14 / 8 = 29.75 gives 30, so the height is 14.
    QCOMPARE(DialogUnitsToPixels({7, 9, 17, 8}, {7, 14}), QRect(12, 16, 30, 14));
    // 1.75 + 1.75 px: the edges round, so neighbours touch without gap or overlap.
    const QRect a = DialogUnitsToPixels({1, 0, 1, 8}, {7, 14});
    const QRect b = DialogUnitsToPixels({2, 0, 1, 8}, {7, 14});
    // Both rectangles get their common edge from the same 3.5 and so round it alike.
    // QRect::right() is the last pixel inside, hence the + 1.
    QCOMPARE(a.right() + 1, b.left());
}

void CDialogTest::SystemFontAndBaseUnits()
{
    const QFont font = DialogFont("System", 12);
    // QFontInfo names the font really in use, whereas QFont would just repeat what was asked for.
    // The pixel figures here depend on that font being installed.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
    const BaseUnits base = BaseUnitsOf(font);
    QCOMPARE(base.x, 8);
    QCOMPARE(base.y, 16);
    const BaseUnits page = BaseUnitsOf(DialogFont("System", 10));
    QVERIFY(page.x < base.x && page.y < base.y);
    CDialog dlg(&kTemplate);
    // The test template must lead to the same units as the 12 point font; other tests here count
    // on that.
    QCOMPARE(dlg.GetBaseUnits().x, base.x);
    QCOMPARE(dlg.GetBaseUnits().y, base.y);
}

void CDialogTest::RealTemplatesFitTheirTexts_data()
{
    QTest::addColumn<int>("id");
    for (int id : {res::IDD_TERMINAL_DIALOG, res::IDD_COM_PAGE, res::IDD_INTERVAL, res::IDD_SOCKET_PAGE})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

// Every text shows whole, no two controls overlap (group boxes frame others, combo boxes count
// closed), and everything lies inside the client area.
void CDialogTest::RealTemplatesFitTheirTexts()
{
    QFETCH(int, id);
    const res::DialogTemplate* pTemplate = res::FindTemplate(id);
    // The constructor below is given this pointer, so an unknown id has to stop the test here.
    QVERIFY(pTemplate);
    CDialog dlg(pTemplate);
    const QRect client = dlg.rect();
    std::vector<QWidget*> placed;
    // Collected instead of failing at the first one, so a single run names all misfits of a
    // template.
    QStringList faults;
    for (QWidget* pWidget : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string text = controls::GetWindowText(pWidget);
        // Controls without a text are named by their widget class in the report.
        const QString name = text.empty() ? pWidget->metaObject()->className() : QString::fromStdString(text);
        if (const QString misfit = TextMisfit(pWidget); !misfit.isEmpty())
            faults << name + QStringLiteral(": ") + misfit;
        if (!client.contains(pWidget->geometry()))
            faults << name + QStringLiteral(": outside the client area");
        // A group box has been checked for its text and its place by now; it is left out of the
        // overlap check, and is not added to `placed`, because it is meant to surround other
        // controls.
        if (qobject_cast<QGroupBox*>(pWidget))
            continue;
        for (QWidget* pOther : placed) {
            // Controls that merely touch do not intersect, as a QRect covers whole pixels.
            // Comparing with the earlier ones alone tests each pair once.
            if (pOther->geometry().intersects(pWidget->geometry()))
                faults << name + QStringLiteral(" overlaps ") + pOther->metaObject()->className();
        }
        placed.push_back(pWidget);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void CDialogTest::TimersByIdReplaceAndStop()
{
    CProbeDlg dlg;
    dlg.SetTimer(1, 20);
    // An interval of 0 is raised to 10 ms, as the check below shows; the third argument asks for a
    // precise timer.
    dlg.SetTimer(2, 0, true);
    // The same id again replaces the 20 ms timer, so two timers remain, not three.
    dlg.SetTimer(1, 30);
    const QList<QTimer*> timers = dlg.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 2);
    for (QTimer* pTimer : timers) {
        QVERIFY(pTimer->interval() == 30 || pTimer->interval() == 10);
        QCOMPARE(pTimer->timerType(), pTimer->interval() == 10 ? Qt::PreciseTimer : Qt::CoarseTimer);
    }
    QTest::qWait(200);
    const auto nOnes = std::count(dlg.m_ticks.begin(), dlg.m_ticks.end(), 1);
    const auto nTwos = std::count(dlg.m_ticks.begin(), dlg.m_ticks.end(), 2);
    // 200 ms at 30 ms make about 6 ticks. The 20 ms timer would give about 10 by itself and about
    // 16 beside the new one, both over the bound; the lower bound leaves room for a slow machine.
    QVERIFY2(nOnes >= 3 && nOnes <= 8, qPrintable(QString::number(nOnes)));
    QVERIFY(nTwos > nOnes);
    dlg.KillTimer(2);
    QVERIFY(!dlg.IsTimerRunning(2));
    QVERIFY(dlg.IsTimerRunning(1));
    // Cleared so that the counts below cover just the time after KillTimer: timer 2 must be silent
    // while timer 1 goes on.
    dlg.m_ticks.clear();
    QTest::qWait(100);
    QCOMPARE(std::count(dlg.m_ticks.begin(), dlg.m_ticks.end(), 2), 0);
    QVERIFY(std::count(dlg.m_ticks.begin(), dlg.m_ticks.end(), 1) > 0);
    // The timers end with the modal run.
    dlg.m_nEndAtInit = res::IDOK;
    dlg.DoModal();
    // Timer 1 was still running before this short run, which OnInitDialog ended at once.
    QVERIFY(!dlg.IsTimerRunning(1));
}

// An id that changes kind gets a timer of the new kind, which runs.
void CDialogTest::TimerChangesKind()
{
    CProbeDlg dlg;
    dlg.SetTimer(1, 10, true);
    // Both the precision and the interval change. The precise timer has to go, or two would tick
    // under one id.
    dlg.SetTimer(1, 20);
    const QList<QTimer*> timers = dlg.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0]->timerType(), Qt::CoarseTimer);
    QVERIFY(dlg.IsTimerRunning(1));
    // Polls with the event loop running, so the test goes on as soon as the first tick has come.
    QTRY_VERIFY(!dlg.m_ticks.empty());
}

void CDialogTest::TicksGoOnDuringAnotherModalLoop()
{
    CProbeDlg dlg;
    dlg.SetTimer(1, 10);
    SeenBox seen;
    // The closing is armed from inside the message box's own loop, which leaves the box open for
    // about 150 ms.
    QTimer::singleShot(150, [&seen] { CloseNextMessageBox(&seen); });
    AfxMessageBox(QStringLiteral("wait"));
    QVERIFY(seen.bSeen);
    // About 15 ticks are due in that time; 5 are enough to show that the box's loop serves the
    // dialog's timers.
    QVERIFY2(dlg.m_ticks.size() >= 5, qPrintable(QString::number(dlg.m_ticks.size())));
}

// A handler that blocks for 200 ms on a 10 ms timer is followed by one tick, not twenty.
void CDialogTest::TicksDoNotPileUp()
{
    CProbeDlg dlg;
    dlg.m_nBlockMs = 200;
    dlg.SetTimer(1, 10, true);
    // The event loop runs in here, so the blocking tick, and perhaps some after it, are counted
    // before the size is taken below.
    QTRY_VERIFY(dlg.m_blockEnded.isValid());
    const std::size_t nAfterBlock = dlg.m_ticks.size();
    // Measured from the end of the block, 25 ms leave room for two or three regular ticks; the
    // bound of 4 allows one more. Ticks saved up during the 200 ms would come to about twenty.
    while (dlg.m_blockEnded.elapsed() < 25)
        QCoreApplication::processEvents();
    QVERIFY2(dlg.m_ticks.size() - nAfterBlock <= 4, qPrintable(QString::number(dlg.m_ticks.size() - nAfterBlock)));
}

void CDialogTest::SizeChangesReachOnSize()
{
    CProbeDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.m_sizes.empty());  // shown at its template size: no size change
    dlg.resize(500, 400);
    QTRY_COMPARE(dlg.m_sizes.size(), std::size_t(1));
    QCOMPARE(dlg.m_sizes[0].nType, int(CDialog::SIZE_RESTORED));
    QCOMPARE(dlg.m_sizes[0].cx, 500);
    QCOMPARE(dlg.m_sizes[0].cy, 400);
    // The widget already has its new width when OnSize is called, so a handler may lay out its
    // controls by the dialog's own size.
    QCOMPARE(dlg.m_sizes[0].nWidthThen, 500);
    dlg.resize(500, 400);
    // Gives a wrongly sent notification time to arrive; resizing to the present size must not add
    // a second entry.
    QTest::qWait(20);
    QCOMPARE(dlg.m_sizes.size(), std::size_t(1));
}

void CDialogTest::MessageTableRoutesNotifications()
{
    CProbeDlg dlg;
    // One entry for each kind of notification used here: the kind, the control's id and the method
    // to call.
    const MessageEntry<CProbeDlg> map[] = {
        {Notify::Clicked, kIdPush, &CProbeDlg::OnPush},
        {Notify::EditChange, kIdMulti, &CProbeDlg::OnEdit},
        {Notify::SelEndOk, kIdList, &CProbeDlg::OnChoose},
    };
    QVERIFY(dlg.ConnectMessageMap<CProbeDlg>(map));
    qobject_cast<QPushButton*>(dlg.GetDlgItem(kIdPush))->click();
    // Two keys change the text twice, so two calls are expected, not one for the whole input.
    QTest::keyClicks(dlg.GetDlgItem(kIdMulti), "ab");
    QTest::keyClick(dlg.GetDlgItem(kIdList), Qt::Key_Down);
    QCOMPARE(dlg.m_nClicks, 1);
    QCOMPARE(dlg.m_nEdits, 2);
    QCOMPARE(dlg.m_nChoices, 1);
    // The program's own selection is no choice of the user's.
    qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdList))->setCurrentIndex(0);
    QCOMPARE(dlg.m_nChoices, 1);
    // The first entry asks a line edit for a click, the second names an id without a control. The
    // result for a table with such entries is false, which a dialog can check at start-up.
    const MessageEntry<CProbeDlg> wrong[] = {
        {Notify::Clicked, kIdText, &CProbeDlg::OnPush},
        {Notify::Clicked, 4711, &CProbeDlg::OnPush},
    };
    QVERIFY(!dlg.ConnectMessageMap<CProbeDlg>(wrong));
}

void CDialogTest::CaptionInTheCodePage()
{
    CDialog dlg(&kTemplate);
    const std::string title = "COM1 \xB2\xA8\xCC\xD8\xC2\xCA:1200";  // "COM1 波特率:1200"
    dlg.SetWindowText(title);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("COM1 波特率:1200"));
    // The title is kept as Unicode in the widget; reading it back must give the same code page
    // bytes that were set.
    QCOMPARE(dlg.GetWindowText(), title);
    QCOMPARE(controls::GetWindowText(&dlg), title);
}

void CDialogTest::MessageBoxCaptionTextAndIcon_data()
{
    QTest::addColumn<MbIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");
    QTest::newRow("exclamation") << MbIcon::Exclamation << QMessageBox::Warning;
    QTest::newRow("stop") << MbIcon::Stop << QMessageBox::Critical;
    QTest::newRow("information") << MbIcon::Information << QMessageBox::Information;
    QTest::newRow("question") << MbIcon::Question << QMessageBox::Question;
}

void CDialogTest::MessageBoxCaptionTextAndIcon()
{
    QFETCH(MbIcon, icon);
    QFETCH(QMessageBox::Icon, shown);
    // The caption of the box comes from the application name, so the test sets it itself and does
    // not depend on another test having done so.
    QCoreApplication::setApplicationName(QStringLiteral("parvolin"));
    SeenBox seen;
    CloseNextMessageBox(&seen);
    // The text looks like markup on purpose. QMessageBox guesses the format by default and would
    // show a bold "1 < 2"; as plain text the tags stay visible.
    QCOMPARE(AfxMessageBox(QStringLiteral("<b>1 < 2</b>"), icon), int(res::IDOK));
    QVERIFY(seen.bSeen);
    QCOMPARE(seen.title, QStringLiteral("parvolin"));
    QCOMPARE(seen.text, QStringLiteral("<b>1 < 2</b>"));
    QCOMPARE(seen.icon, shown);
    QCOMPARE(seen.format, Qt::PlainText);
}

QTEST_MAIN(CDialogTest)
#include "DialogTest.moc"
