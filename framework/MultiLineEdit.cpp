/*
 * Keeps a plain text edit within a byte limit by passing typed keys, input method commits, pasted
 * or dropped data and ReplaceSelection through Fit first. A key or commit that fits whole goes on
 * to Qt's own handling; otherwise the shortened text takes its place. Qt's textChanged is passed
 * on as EditChanged unless SetTextSilently holds it back.
 */
#include "framework/MultiLineEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "framework/EditBytes.h"

CMultiLineEdit::CMultiLineEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bSilent)
            emit EditChanged();
    });
}

void CMultiLineEdit::SetTextSilently(const QString& text)
{
    // setPlainText emits textChanged before it returns, so the flag need only stand around this
    // one call.
    m_bSilent = true;
    setPlainText(text);
    m_bSilent = false;
}

QString CMultiLineEdit::Fit(const QString& text) const
{
    // The document makes one line break of CR LF and of a lone CR; count them as it will.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (m_nByteLimit <= 0)
        return lines;
    // The selection's bytes count too, since the insertion replaces them.
    const qsizetype nAllowed = AllowedInsertBytes(m_nByteLimit, EditTextBytes(toPlainText()),
                                                  EditTextBytes(textCursor().selectedText()));
    return lines.left(FittingPrefix(lines, nAllowed));
}

void CMultiLineEdit::ReplaceSelection(const QString& text, bool bCanUndo)
{
    const QString fit = Fit(text);
    // Nothing fits, so the selection stays; an empty `text` goes on and deletes the selection.
    if (fit.isEmpty() && !text.isEmpty())
        return;
    // Switching undo off clears the history, so the earlier steps go along with this one.
    if (!bCanUndo)
        document()->setUndoRedoEnabled(false);
    QTextCursor cursor = textCursor();
    cursor.insertText(fit);
    setTextCursor(cursor);
    if (!bCanUndo)
        document()->setUndoRedoEnabled(true);
}

void CMultiLineEdit::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && (pEvent->modifiers() & Qt::ControlModifier)) {
        ReplaceSelection(QStringLiteral("\n"));
        return;
    }
    if (bEnter) {
        // An ignored key event passes to the parent, which lets the dialog press its default
        // button.
        pEvent->ignore();
        return;
    }
    // Ctrl with a letter is a command (Ctrl+Z undoes); with Alt it is AltGr, which types.
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers();
    const bool bCommand = (modifiers & Qt::MetaModifier) ||
                          ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    const QString text = pEvent->text();
    const bool bTyping = !bCommand && !text.isEmpty() && text.front().isPrint() && !isReadOnly();
    if (bTyping && Fit(text) != text) {
        ReplaceSelection(text);
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}

void CMultiLineEdit::inputMethodEvent(QInputMethodEvent* pEvent)
{
    const QString fit = Fit(pEvent->commitString());
    if (fit == pEvent->commitString()) {
        QPlainTextEdit::inputMethodEvent(pEvent);
        return;
    }
    // The copy keeps the composition text and the replaced range; only the committed text is
    // shorter.
    QInputMethodEvent cut(pEvent->preeditString(), pEvent->attributes());
    cut.setCommitString(fit, pEvent->replacementStart(), pEvent->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

void CMultiLineEdit::insertFromMimeData(const QMimeData* pSource)
{
    if (!pSource->hasText())
        return;
    const QString fit = Fit(pSource->text());
    if (fit.isEmpty())
        return;
    QMimeData cut;
    cut.setText(fit);
    QPlainTextEdit::insertFromMimeData(&cut);
}
