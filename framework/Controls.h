#pragma once
// Text access to the controls of a dialog in the system's code page. The application reads
// and writes control texts only through these, so the conversion stays in one place.
#include <string>

class QComboBox;
class QString;
class QWidget;

// Free functions named as the controls' own operations; the namespace keeps them apart from a
// dialog's member of the same name (CDialog::SetWindowText sets the dialog's caption).
namespace controls {

// An edit (a multi-line one gives its line breaks as CR LF), a button's or label's caption,
// the edit field or the selected entry of a combo box, a window's caption.
std::string GetWindowText(QWidget* pControl);
// The same controls. A multi-line edit takes the whole text without a change notification
// and shows CR LF as line breaks; no edit limit applies.
void SetWindowText(QWidget* pControl, const std::string& text);

// Edits, and the edit field of a combo box. Positions count characters; a line break is one.
// The selection's start in the low 16 bits, its end in the high 16 bits.
unsigned GetSel(QWidget* pEdit);
// A negative end means the end of the text; a negative start removes the selection.
void SetSel(QWidget* pEdit, int nStart, int nEnd);
// Replaces the selection as typing does: raises the change notification and is cut to the
// edit's limit. A single-line edit keeps the replacement undoable whatever `bCanUndo` says.
void ReplaceSel(QWidget* pEdit, const std::string& text, bool bCanUndo);
// At most `nBytes` code-page bytes can be typed, pasted or inserted; 0 removes the limit.
void SetLimitText(QWidget* pEdit, int nBytes);

// A sorted combo box keeps its entries in order as they are added.
void SetComboSorted(QComboBox* pCombo, bool bSorted);
// Appends, or inserts in order when the combo box is sorted (ignoring letter case); returns
// the new entry's index. A combo box without a selection keeps having none.
int ComboAddString(QComboBox* pCombo, const std::string& text);
int ComboAddText(QComboBox* pCombo, const QString& text);
// Searches every entry, starting after `nStart` (-1: from the first) and wrapping around, for
// one equal to `text` ignoring letter case; -1 if none.
int ComboFindStringExact(QComboBox* pCombo, int nStart, const std::string& text);
// "" for an index out of range.
std::string ComboGetLBText(QComboBox* pCombo, int index);

}  // namespace controls
