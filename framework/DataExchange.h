#pragma once
// Dialog data exchange: bindings between a dialog's controls and its members, run in order
// by DoDataExchange. Showing (members to controls) sets texts, check states, selections and
// limits; saving (controls to members) reads and validates them. The first binding that
// fails shows the prompt, puts the focus into its control with the text selected, and every
// binding after it does nothing.
#include <string>

#include <QPointer>
#include <QString>

class CDialog;
class QWidget;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlg, bool bSaveAndValidate);

    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    bool Failed() const { return m_bFailed; }

    // The control of `id`, which the next DDV call refers to; nullptr for an unknown id,
    // which fails the exchange without a prompt (it is a fault of the dialog, not the user).
    QWidget* PrepareCtrl(int id);
    // Shows `prompt` (exclamation icon) and puts the focus into the last prepared control.
    void Fail(const QString& prompt);
    // Stops the exchange without a prompt, for a control of the wrong kind.
    void FailSilently() { m_bFailed = true; }
    QWidget* LastControl() const { return m_pLastControl; }

private:
    bool m_bFailed = false;
    QPointer<QWidget> m_pLastControl;
};

// The widget made for `id`, for DDX_Control.
QWidget* DlgItem(CDataExchange* pDX, int id);

// Binds the widget made for `id`; nullptr when it is not a W.
template <class W>
void DDX_Control(CDataExchange* pDX, int id, W*& pControl)
{
    if (!pDX->Failed())
        pControl = qobject_cast<W*>(DlgItem(pDX, id));
}

// Edits (single- and multi-line) and the edit field of a combo box.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Decimal, blanks around it allowed; anything else fails with "Please enter an integer.".
void DDX_Text(CDataExchange* pDX, int id, int& value);
// Showing: limits the control of the last DDX_Text to nChars code-page bytes. Saving: a
// longer value fails with "Please enter no more than %1 characters.".
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
// 0 unchecked, 1 checked.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The selected entry's index, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
