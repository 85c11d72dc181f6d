#pragma once
// The multi-line edit of a dialog. Enter belongs to the dialog (its default button) and
// Ctrl+Enter types a line break; Tab moves the focus. Every change the user makes, and every
// replacement of the selection by the program, raises EditChanged; setting the whole text
// from the program does not. A byte limit cuts what is typed, pasted, dropped or inserted.
#include <QPlainTextEdit>

class CMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CMultiLineEdit(QWidget* pParent = nullptr);

    // 0: no limit.
    void SetByteLimit(int nBytes) { m_nByteLimit = nBytes; }
    int ByteLimit() const { return m_nByteLimit; }

    // The whole text, whatever the limit; clears the undo history, raises no EditChanged.
    void SetTextSilently(const QString& text);
    // Replaces the selection as typing does, cut to the limit. Without `bCanUndo` the undo
    // history is cleared, so the replacement cannot be undone.
    void ReplaceSelection(const QString& text, bool bCanUndo = true);

signals:
    void EditChanged();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void inputMethodEvent(QInputMethodEvent* pEvent) override;
    void insertFromMimeData(const QMimeData* pSource) override;

private:
    // The part of `text` that may replace the current selection.
    QString Fit(const QString& text) const;

    int m_nByteLimit = 0;
    bool m_bSilent = false;
};
