// Data exchange between members and real controls: both directions, the prompts, where the
// focus goes, and that the exchange stops at the first failure.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "TestTemplate.h"
#include "framework/Dialog.h"
#include "framework/MultiLineEdit.h"
#include "framework/ReportList.h"

using namespace test;

namespace {

// Checks a dialog's data exchange by comparing members, widgets, prompts and focus after
// UpdateData has run. CExchangeDlg binds its members to the template's controls in a fixed order,
// and several tests rest on that order: bindings ahead of a failing one have taken effect, later
// ones have left their members alone. UpdateData(false) carries members to controls,
// UpdateData(true) brings them back. Tests that look at a prompt or the focus work inside
// RunModal, and arm CloseNextMessageBox before the call that opens the box, because that call does
// not return until the box is closed.
class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(&kTemplate) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // The two pointers come first, so one UpdateData(false) is enough to make them usable in a
        // test.
        DDX_Control(pDX, kIdReport, m_pList);
        DDX_Control(pDX, kIdMulti, m_pMulti);
        DDX_Text(pDX, kIdText, m_strText);
        DDX_Text(pDX, kIdMulti, m_strMulti);
        // Checks the member, so it must follow the DDX_Text that fills it. When taking, a text
        // that is too long has therefore already reached m_strMulti by the time the prompt
        // appears; when showing, the same call gives the edit its byte limit.
        DDV_MaxChars(pDX, m_strMulti, 10);
        // Both numbers stand between the texts and the check box, so a bad number leaves m_strText
        // taken but m_bCheck untouched.
        DDX_Text(pDX, kIdNumber, m_nNumber);
        DDX_Text(pDX, kIdNumber2, m_nNumber2);
        DDX_Check(pDX, kIdCheck, m_bCheck);
        DDX_CBIndex(pDX, kIdList, m_nList);
        DDX_Text(pDX, kIdEditCombo, m_strCombo);
        // A check box exchange aimed at a line edit: a mistake in the dialog's own code, not in
        // what the user typed. It comes last, after the sound bindings.
        if (m_bBadBinding)
            DDX_Check(pDX, kIdText, m_bCheck);
        // Taken from the failure state instead of being set to true, so it stays false when a
        // binding above has failed.
        m_bReachedEnd = !pDX->Failed();
    }

    // Null until the first exchange has run; tests that use these pointers call UpdateData first.
    CListCtrl* m_pList = nullptr;
    CMultiLineEdit* m_pMulti = nullptr;
    std::string m_strText;
    std::string m_strMulti;
    int m_nNumber = 0;
    int m_nNumber2 = 0;
    int m_bCheck = 0;
    // -1 stands for no selection, in both directions.
    int m_nList = -1;
    std::string m_strCombo;
    bool m_bBadBinding = false;
    bool m_bReachedEnd = false;
};

}  // namespace

class CDataExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // The prompt's caption is compared with this name, so it has to be set before the tests run.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("parvolin")); }
    void ShowsMembersAndTakesThemBack();
    void IntegerPromptStopsTheExchange();
    void MaxCharsLimitsWhenShowingAndPromptsWhenTaking();
    void FaultsOfTheDialogFailWithoutPrompt();
    void OkStaysOpenUntilTheValuesAreValid();
    void ShowingAnUnchangedTextKeepsCaretAndUndo();
};

// A send shows the members again; the text the user is editing must not jump or forget.
void CDataExchangeTest::ShowingAnUnchangedTextKeepsCaretAndUndo()
{
    CExchangeDlg dlg;
    QVERIFY(dlg.UpdateData(false));
    dlg.m_pMulti->setFocus();
    QTest::keyClicks(dlg.m_pMulti, QStringLiteral("abcd"));
    // An empty selection in mid-text: a caret put back at the start or at the end would both be
    // noticed.
    controls::SetSel(dlg.m_pMulti, 2, 2);
    QVERIFY(dlg.UpdateData(true));
    // The member now equals the shown text, "abcd". Setting it again through setPlainText would
    // move the caret to the start and clear the undo history.
    QVERIFY(dlg.UpdateData(false));
    // The selection comes packed, one end in the low 16 bits and the other in the high ones: 2 and
    // 2 give 0x00020002.
    QCOMPARE(controls::GetSel(dlg.m_pMulti), 2u | (2u << 16));
    QVERIFY(dlg.m_pMulti->document()->isUndoAvailable());
    // The counterpart: a member that differs from the control must still be shown.
    dlg.m_strMulti = "new";
    QVERIFY(dlg.UpdateData(false));
    QCOMPARE(dlg.m_pMulti->toPlainText(), QStringLiteral("new"));
}

void CDataExchangeTest::ShowsMembersAndTakesThemBack()
{
    CExchangeDlg dlg;
    dlg.m_strText = "\xD6\xD0";       // 中
    // Members keep line ends as CR LF, the edit as a single newline; "a\r\nb" is shown as "a\nb",
    // and "x\ny" comes back as "x\r\ny".
    dlg.m_strMulti = "a\r\nb";
    dlg.m_nNumber = -42;
    dlg.m_bCheck = 1;
    dlg.m_nList = 1;
    dlg.m_strCombo = "typed";
    QVERIFY(dlg.UpdateData(false));
    QVERIFY(dlg.m_pList && dlg.m_pMulti);
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.GetDlgItem(kIdText))->text(), QStringLiteral("中"));
    QCOMPARE(dlg.m_pMulti->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.GetDlgItem(kIdNumber))->text(), QStringLiteral("-42"));
    QVERIFY(qobject_cast<QCheckBox*>(dlg.GetDlgItem(kIdCheck))->isChecked());
    QCOMPARE(qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdList))->currentIndex(), 1);
    QCOMPARE(qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdEditCombo))->currentText(), QStringLiteral("typed"));

    // Blanks and tabs around the digits are accepted, so this yields 17.
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(kIdNumber))->setText(QStringLiteral(" \t17 "));
    qobject_cast<QCheckBox*>(dlg.GetDlgItem(kIdCheck))->setChecked(false);
    qobject_cast<QComboBox*>(dlg.GetDlgItem(kIdList))->setCurrentIndex(-1);
    dlg.m_pMulti->setPlainText(QStringLiteral("x\ny"));
    QVERIFY(dlg.UpdateData(true));
    QCOMPARE(dlg.m_strText, std::string("\xD6\xD0"));
    QCOMPARE(dlg.m_strMulti, std::string("x\r\ny"));
    QCOMPARE(dlg.m_nNumber, 17);
    QCOMPARE(dlg.m_bCheck, 0);
    QCOMPARE(dlg.m_nList, -1);
    QCOMPARE(dlg.m_strCombo, std::string("typed"));
}

// The first bad number is reported, with the focus in its field and its text selected; the
// bindings before it have run, those after it have not.
void CDataExchangeTest::IntegerPromptStopsTheExchange()
{
    CExchangeDlg dlg;
    QVERIFY(dlg.UpdateData(false));
    SeenBox seen;
    RunModal(dlg, [&seen](CDialog* pDlg) {
        auto& d = *static_cast<CExchangeDlg*>(pDlg);
        controls::SetWindowText(d.GetDlgItem(kIdText), "new");
        controls::SetWindowText(d.GetDlgItem(kIdNumber), "12a");
        // An empty field is no integer either, but the exchange has already stopped at kIdNumber,
        // so a single armed closing is enough.
        controls::SetWindowText(d.GetDlgItem(kIdNumber2), "");
        qobject_cast<QCheckBox*>(d.GetDlgItem(kIdCheck))->setChecked(true);
        CloseNextMessageBox(&seen);
        QVERIFY(!d.UpdateData(true));
        // The closed box had taken activation; focusWidget() tells nothing useful until the dialog
        // is the active window again.
        QVERIFY(Reactivate(&d));
        QCOMPARE(QApplication::focusWidget(), d.GetDlgItem(kIdNumber));
        QCOMPARE(qobject_cast<QLineEdit*>(d.GetDlgItem(kIdNumber))->selectedText(), QStringLiteral("12a"));
    });
    QVERIFY(seen.bSeen);
    QCOMPARE(seen.text, QStringLiteral("Please enter an integer."));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.title, QStringLiteral("parvolin"));
    QCOMPARE(seen.pParent, &dlg);
    QCOMPARE(dlg.m_strText, std::string("new"));
    // Still the initial 0: the leading digits of "12a" are not taken as 12.
    QCOMPARE(dlg.m_nNumber, 0);
    QCOMPARE(dlg.m_bCheck, 0);
    QVERIFY(!dlg.m_bReachedEnd);
}

void CDataExchangeTest::MaxCharsLimitsWhenShowingAndPromptsWhenTaking()
{
    CExchangeDlg dlg;
    QVERIFY(dlg.UpdateData(false));
    // The limit was set by the showing exchange above, through DDV_MaxChars.
    QCOMPARE(dlg.m_pMulti->ByteLimit(), 10);
    SeenBox seen;
    RunModal(dlg, [&seen](CDialog* pDlg) {
        auto& d = *static_cast<CExchangeDlg*>(pDlg);
        // The program may set a longer text; taking it fails.
        controls::SetWindowText(d.m_pMulti, "\xD6\xD0\xCE\xC4 abcdefg");  // "中文 abcdefg", 12 bytes
        // A valid number behind the failing check; m_nNumber stays 0 because the exchange never
        // gets to it.
        controls::SetWindowText(d.GetDlgItem(kIdNumber), "5");
        CloseNextMessageBox(&seen);
        QVERIFY(!d.UpdateData(true));
        QVERIFY(Reactivate(&d));
        QCOMPARE(QApplication::focusWidget(), d.m_pMulti);
        QCOMPARE(d.m_pMulti->textCursor().selectedText(), d.m_pMulti->toPlainText());
    });
    // The text has 10 characters but 12 bytes, two for each Chinese one, so it is the byte count
    // that exceeds the limit.
    QCOMPARE(seen.text, QStringLiteral("Please enter no more than 10 characters."));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(dlg.m_strMulti, std::string("\xD6\xD0\xCE\xC4 abcdefg"));
    QCOMPARE(dlg.m_nNumber, 0);
}

void CDataExchangeTest::FaultsOfTheDialogFailWithoutPrompt()
{
    CExchangeDlg dlg;
    dlg.m_bBadBinding = true;
    SeenBox seen;
    // No box is expected. Arming the closer anyway keeps a wrongly shown one from blocking the
    // run, and the short wait below gives the closer time to record it.
    CloseNextMessageBox(&seen);
    QVERIFY(!dlg.UpdateData(false));
    QTest::qWait(20);
    QVERIFY(!seen.bSeen);
    QListView* pWrongKind = nullptr;
    // An exchange made by hand, without DoDataExchange, to try single bindings: a pointer of the
    // wrong widget class stays null, and an id without a control fails.
    CDataExchange dx(&dlg, false);
    DDX_Control(&dx, kIdReport, pWrongKind);
    QCOMPARE(pWrongKind, nullptr);
    std::string text;
    DDX_Text(&dx, 4711, text);
    QVERIFY(dx.Failed());
}

void CDataExchangeTest::OkStaysOpenUntilTheValuesAreValid()
{
    CExchangeDlg dlg;
    SeenBox seen;
    const int nResult = RunModal(dlg, [&seen](CDialog* pDlg) {
        controls::SetWindowText(pDlg->GetDlgItem(kIdNumber), "x");
        CloseNextMessageBox(&seen);
        qobject_cast<QPushButton*>(pDlg->GetDlgItem(res::IDOK))->click();
        // click() returns after the prompt has been closed, so its record can be checked at once.
        // The dialog must still be open; the second click, with a valid 8, ends the run.
        QVERIFY(seen.bSeen);
        QVERIFY(pDlg->isVisible());
        controls::SetWindowText(pDlg->GetDlgItem(kIdNumber), "8");
        qobject_cast<QPushButton*>(pDlg->GetDlgItem(res::IDOK))->click();
    });
    QCOMPARE(nResult, int(res::IDOK));
    QCOMPARE(dlg.m_nNumber, 8);
}

QTEST_MAIN(CDataExchangeTest)
#include "DataExchangeTest.moc"
