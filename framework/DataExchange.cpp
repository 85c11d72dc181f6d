/*
 * Moves values between a dialog's controls and its members, one binding per call, with the
 * CDataExchange carrying direction, failure state and current control from call to call. A DDX
 * function obtains its control through PrepareCtrl, which remembers it; DDV_MaxChars and Fail then
 * act on that one. A DDV call must therefore directly follow the DDX call for the same control.
 */
#include "framework/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/IntegerText.h"
#include "framework/MessageBox.h"

CDataExchange::CDataExchange(CDialog* pDlg, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlg)
{
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    // Stored even when nullptr, so an unknown id cannot leave an earlier control behind as the
    // target of a later Fail.
    m_pLastControl = m_pDlgWnd->GetDlgItem(id);
    if (!m_pLastControl)
        FailSilently();
    return m_pLastControl;
}

void CDataExchange::Fail(const QString& prompt)
{
    m_bFailed = true;
    AfxMessageBox(prompt, MbIcon::Exclamation);
    // The QPointer turns null if the control is destroyed while the message is showing, hence the
    // check after it. Focus is set last so that it stays with the control once the message is
    // closed.
    if (!m_pLastControl)
        return;
    m_pLastControl->setFocus(Qt::OtherFocusReason);
    controls::SetSel(m_pLastControl, 0, -1);
}

QWidget* DlgItem(CDataExchange* pDX, int id)
{
    // Unlike PrepareCtrl, this neither changes the last control nor fails the exchange for an
    // unknown id.
    return pDX->m_pDlgWnd->GetDlgItem(id);
}

// A control that already shows the text is left alone, so its caret, selection and undo
// survive an exchange that only shows the members again.
static void ShowText(QWidget* pControl, const std::string& text)
{
    // Compared in the form the members hold, code-page bytes with CR LF, so an unchanged
    // multi-line text counts as equal.
    if (controls::GetWindowText(pControl) != text)
        controls::SetWindowText(pControl, text);
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    if (pDX->Failed())
        return;
    QWidget* pControl = pDX->PrepareCtrl(id);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = controls::GetWindowText(pControl);
    else
        ShowText(pControl, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    if (pDX->Failed())
        return;
    QWidget* pControl = pDX->PrepareCtrl(id);
    if (!pControl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        ShowText(pControl, std::to_string(value));
        return;
    }
    // On a failed parse the member keeps its previous value.
    const std::optional<int> parsed = ParseIntegerText(controls::GetWindowText(pControl));
    if (parsed)
        value = *parsed;
    else
        pDX->Fail(QStringLiteral("Please enter an integer."));
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars)
{
    if (pDX->Failed() || !pDX->LastControl())
        return;
    // The size is in bytes, so two double-byte characters count 4 and fail a limit of 3. A
    // negative limit is raised to 0 before the cast, which would otherwise make it huge and let
    // every value pass.
    if (!pDX->m_bSaveAndValidate)
        controls::SetLimitText(pDX->LastControl(), nChars);
    else if (value.size() > std::size_t(std::max(nChars, 0)))
        pDX->Fail(QStringLiteral("Please enter no more than %1 characters.").arg(nChars));
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    if (pDX->Failed())
        return;
    auto* pBox = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    // Covers both an unknown id, already marked as failed by PrepareCtrl, and a control that is no
    // check box.
    if (!pBox) {
        pDX->FailSilently();
        return;
    }
    if (pDX->m_bSaveAndValidate)
        value = pBox->isChecked() ? 1 : 0;
    else
        pBox->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    if (pDX->Failed())
        return;
    auto* pCombo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!pCombo) {
        pDX->FailSilently();
        return;
    }
    // An index that no longer fits the list, such as 5 with 3 entries, shows as no selection.
    if (pDX->m_bSaveAndValidate)
        index = pCombo->currentIndex();
    else
        pCombo->setCurrentIndex(index >= 0 && index < pCombo->count() ? index : -1);
}
