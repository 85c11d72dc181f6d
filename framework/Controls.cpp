/*
 * Gives the different Qt widgets one set of text, selection and list operations. Each function on
 * a QWidget tries casts in turn and acts on the first that fits; nullptr or an unsuitable widget
 * yields an empty result or no action. Text is converted on the way in and out, with line breaks
 * changed as well for multi-line edits. The combo box functions take their box unchecked and need
 * a valid pointer.
 */
#include "framework/Controls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "framework/CodePage.h"
#include "framework/LineEditLimit.h"
#include "framework/MultiLineEdit.h"

namespace {

// A dynamic property of the combo box itself, so the flag needs no table here and goes away with
// the widget.
constexpr const char* kSortedProperty = "parvolinSorted";

QString ToLines(const std::string& text)
{
    // Only the pair CR LF is changed; a lone CR or LF passes through as it is.
    return FromCodePage(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The single-line edit behind a control: the edit itself, or a combo box's edit field.
QLineEdit* LineEditOf(QWidget* pControl)
{
    // A combo box that is not editable has no line edit, so this gives nullptr and the selection
    // and limit functions leave it alone.
    if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
        return pCombo->lineEdit();
    return qobject_cast<QLineEdit*>(pControl);
}

// Orders the two positions and packs them: 5 and 2 give 0x00050002. Each is clamped to 16 bits
// first, so a position past 65535 reads as 65535 instead of spilling into the other half.
unsigned Pack(int nStart, int nEnd)
{
    const auto clamp = [](int n) { return unsigned(std::clamp(n, 0, 0xFFFF)); };
    return clamp(std::min(nStart, nEnd)) | (clamp(std::max(nStart, nEnd)) << 16);
}

}  // namespace

namespace controls {

std::string GetWindowText(QWidget* pControl)
{
    if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pControl))
        return ToCodePage(pEdit->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        return ToCodePage(pEdit->text());
    if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
        return ToCodePage(pCombo->currentText());
    if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        return ToCodePage(pButton->text());
    if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        return ToCodePage(pLabel->text());
    if (auto* pGroup = qobject_cast<QGroupBox*>(pControl))
        return ToCodePage(pGroup->title());
    return pControl ? ToCodePage(pControl->windowTitle()) : std::string();
}

void SetWindowText(QWidget* pControl, const std::string& text)
{
    // The order of the casts matters: CMultiLineEdit is tried before the general QPlainTextEdit,
    // which would otherwise take it and raise the change notification. A combo box that is not
    // editable selects the entry equal to the text, or nothing when there is none; an editable one
    // falls through to its edit field.
    if (auto* pEdit = qobject_cast<CMultiLineEdit*>(pControl))
        pEdit->SetTextSilently(ToLines(text));
    else if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pControl))
        pEdit->setPlainText(ToLines(text));
    else if (auto* pCombo = qobject_cast<QComboBox*>(pControl); pCombo && !pCombo->isEditable())
        pCombo->setCurrentIndex(ComboFindStringExact(pCombo, -1, text));
    else if (QLineEdit* pLine = LineEditOf(pControl))
        SetLineEditText(pLine, FromCodePage(text));
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        pButton->setText(FromCodePage(text));
    else if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        pLabel->setText(FromCodePage(text));
    else if (auto* pGroup = qobject_cast<QGroupBox*>(pControl))
        pGroup->setTitle(FromCodePage(text));
    else if (pControl)
        pControl->setWindowTitle(FromCodePage(text));
}

unsigned GetSel(QWidget* pEdit)
{
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pEdit)) {
        const QTextCursor cursor = pText->textCursor();
        return Pack(cursor.selectionStart(), cursor.selectionEnd());
    }
    if (QLineEdit* pLine = LineEditOf(pEdit)) {
        // Without a selection QLineEdit reports -1 as its start, so the caret position serves as
        // both ends.
        if (!pLine->hasSelectedText())
            return Pack(pLine->cursorPosition(), pLine->cursorPosition());
        return Pack(pLine->selectionStart(), pLine->selectionEnd());
    }
    return 0;
}

void SetSel(QWidget* pEdit, int nStart, int nEnd)
{
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pEdit)) {
        QTextCursor cursor = pText->textCursor();
        // characterCount includes the final paragraph separator, so an empty document counts 1 and
        // has length 0.
        const int nLength = pText->document()->characterCount() - 1;
        if (nStart < 0) {
            cursor.clearSelection();
        } else {
            // The first call sets the anchor and the second moves only the caret. In a text of 5
            // characters, 0 and -1 select from 0 to 5. Both are cut to the length because
            // QTextCursor refuses a position beyond the end.
            cursor.setPosition(std::min(nStart, nLength));
            cursor.setPosition(nEnd < 0 ? nLength : std::min(nEnd, nLength), QTextCursor::KeepAnchor);
        }
        pText->setTextCursor(cursor);
    } else if (QLineEdit* pLine = LineEditOf(pEdit)) {
        const auto nLength = int(pLine->text().size());
        if (nStart < 0) {
            pLine->deselect();
            return;
        }
        const int nTo = nEnd < 0 ? nLength : std::min(nEnd, nLength);
        const int nFrom = std::min(nStart, nLength);
        // setSelection takes a length, not an end: 1 and 4 become start 1, length 3. An end before
        // the start gives a negative length, which selects backwards.
        pLine->setSelection(nFrom, nTo - nFrom);
    }
}

void ReplaceSel(QWidget* pEdit, const std::string& text, bool bCanUndo)
{
    // Only CMultiLineEdit receives bCanUndo; the other branches use Qt's own insertion, which
    // stays undoable.
    if (auto* pText = qobject_cast<CMultiLineEdit*>(pEdit))
        pText->ReplaceSelection(ToLines(text), bCanUndo);
    else if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pEdit))
        pPlain->insertPlainText(ToLines(text));
    else if (QLineEdit* pLine = LineEditOf(pEdit))
        pLine->insert(FromCodePage(text));
}

void SetLimitText(QWidget* pEdit, int nBytes)
{
    if (auto* pText = qobject_cast<CMultiLineEdit*>(pEdit)) {
        pText->SetByteLimit(std::max(nBytes, 0));
        return;
    }
    QLineEdit* pLine = LineEditOf(pEdit);
    if (!pLine)
        return;
    // The cast away from const allows the limit to be changed in place. A validator of another
    // class gives nullptr here, so it is replaced or detached but not deleted.
    auto* pValidator = qobject_cast<CByteLimitValidator*>(const_cast<QValidator*>(pLine->validator()));
    if (nBytes <= 0) {
        // Detached before it is deleted, so the edit does not hold a dangling validator; deleting
        // nullptr does nothing.
        pLine->setValidator(nullptr);
        delete pValidator;
    } else if (pValidator) {
        pValidator->SetLimit(nBytes);
    } else {
        pLine->setValidator(new CByteLimitValidator(pLine, nBytes));
    }
}

void SetComboSorted(QComboBox* pCombo, bool bSorted)
{
    pCombo->setProperty(kSortedProperty, bSorted);
}

int ComboAddText(QComboBox* pCombo, const QString& text)
{
    int index = pCombo->count();
    if (pCombo->property(kSortedProperty).toBool()) {
        index = 0;
        // Stops at the first entry greater than the text, so an equal one goes after those already
        // there. The comparison is by character, not by number: with COM1 and COM3 present, COM10
        // gets index 1, between them.
        while (index < pCombo->count() &&
               QString::compare(pCombo->itemText(index), text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    // Qt selects the first entry of an empty list; the platform's lists start unselected.
    const bool bNoSelection = pCombo->currentIndex() < 0;
    // Taken before the insertion, since both the automatic selection and its reset to -1 overwrite
    // what the user typed in the edit field.
    const QString editText = pCombo->currentText();
    // Keeps listeners from seeing the passing selection of the new entry and its removal as
    // changes by the user.
    const QSignalBlocker blocker(pCombo);
    pCombo->insertItem(index, text);
    if (bNoSelection) {
        pCombo->setCurrentIndex(-1);
        if (pCombo->isEditable())
            pCombo->setEditText(editText);
    }
    return index;
}

int ComboAddString(QComboBox* pCombo, const std::string& text)
{
    return ComboAddText(pCombo, FromCodePage(text));
}

int ComboFindStringExact(QComboBox* pCombo, int nStart, const std::string& text)
{
    const int nCount = pCombo->count();
    // The search begins one past nStart, and a start at or beyond the last entry wraps to 0. With
    // 4 entries and nStart 1 the order is 2, 3, 0, 1, so the start entry itself is tried last.
    const int nFirst = (nStart < 0 || nStart >= nCount - 1) ? 0 : nStart + 1;
    const QString wanted = FromCodePage(text);
    for (int i = 0; i < nCount; ++i) {
        const int index = (nFirst + i) % nCount;
        if (QString::compare(pCombo->itemText(index), wanted, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

std::string ComboGetLBText(QComboBox* pCombo, int index)
{
    if (index < 0 || index >= pCombo->count())
        return {};
    return ToCodePage(pCombo->itemText(index));
}

}  // namespace controls
