#pragma once
// A byte limit on a single-line edit. A validator sees every change the user makes (typing,
// pasting, dropping, input methods), so it is the one place where an insertion can be cut.
#include <QString>
#include <QValidator>

class QLineEdit;

class CByteLimitValidator : public QValidator {
    Q_OBJECT
public:
    CByteLimitValidator(QLineEdit* pEdit, int nBytes);

    void SetLimit(int nBytes) { m_nBytes = nBytes; }

    // Cuts the characters just before the cursor, which are the ones just inserted, until
    // the text fits; refuses a change of which nothing fits.
    State validate(QString& input, int& pos) const override;

private:
    int m_nBytes = 0;
    QString m_strLast;  // the text before the change being validated
};

// Sets the text whatever the limit, as setting the whole text from the program does.
void SetLineEditText(QLineEdit* pEdit, const QString& text);
