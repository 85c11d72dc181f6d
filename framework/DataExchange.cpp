/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. CDialog::UpdateData makes one CDataExchange per run and hands it to DoDataExchange, whose
 * DDX calls fetch their control through ExchangedCtrl. That records the control as the last one,
 * which a following DDV_MaxChars and Fail refer to, so a DDV call must come straight after its
 * DDX_Text. The first failure sticks for the run, but members saved before it keep their new
 * values.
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
    m_pLastControl = m_pDlgWnd->GetDlgItem(id);
    if (!m_pLastControl)
        FailSilently();
    return m_pLastControl;
}

void CDataExchange::Fail(const QString& prompt)
{
    m_bFailed = true;
    AfxMessageBox(prompt, MbIcon::Exclamation);
    // Tested after the prompt, since the QPointer turns null if the control is destroyed
    // meanwhile.
    if (!m_pLastControl)
        return;
    m_pLastControl->setFocus(Qt::OtherFocusReason);
    controls::SetSel(m_pLastControl, 0, -1);
}

QWidget* DlgItem(CDataExchange* pDX, int id)
{
    // Goes past PrepareCtrl, so the last control stays as it was and an unknown id does not fail
    // the exchange.
    return pDX->m_pDlgWnd->GetDlgItem(id);
}

// Control `id` as a `W` for the exchange; null once the exchange has failed, and a control
// missing or of another kind fails it.
template <class W>
static W* ExchangedCtrl(CDataExchange* pDX, int id)
{
    // Returning before PrepareCtrl keeps the last control at the one that failed.
    if (pDX->Failed())
        return nullptr;
    auto* pControl = qobject_cast<W*>(pDX->PrepareCtrl(id));
    if (!pControl)
        pDX->FailSilently();
    return pControl;
}

// A control that already shows the text is left alone, so its caret, selection and undo
// survive an exchange that only shows the members again.
static void ShowText(QWidget* pControl, const std::string& text)
{
    if (controls::GetWindowText(pControl) != text)
        controls::SetWindowText(pControl, text);
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    QWidget* pControl = ExchangedCtrl<QWidget>(pDX, id);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = controls::GetWindowText(pControl);
    else
        ShowText(pControl, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    QWidget* pControl = ExchangedCtrl<QWidget>(pDX, id);
    if (!pControl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        ShowText(pControl, std::to_string(value));
        return;
    }
    // On a failed parse `value` keeps its old number.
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
    // The clamp keeps a negative nChars from turning into a huge unsigned limit that no text could
    // exceed.
    if (!pDX->m_bSaveAndValidate)
        controls::SetLimitText(pDX->LastControl(), nChars);
    else if (value.size() > std::size_t(std::max(nChars, 0)))
        pDX->Fail(QStringLiteral("Please enter no more than %1 characters.").arg(nChars));
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* pBox = ExchangedCtrl<QCheckBox>(pDX, id);
    if (!pBox)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pBox->isChecked() ? 1 : 0;
    else
        pBox->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* pCombo = ExchangedCtrl<QComboBox>(pDX, id);
    if (!pCombo)
        return;
    // An index outside the entries, such as 3 in a list of 3, shows as no selection, and a later
    // save stores -1.
    if (pDX->m_bSaveAndValidate)
        index = pCombo->currentIndex();
    else
        pCombo->setCurrentIndex(index >= 0 && index < pCombo->count() ? index : -1);
}
