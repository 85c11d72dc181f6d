/*
 * Holds a line edit to a byte count by cutting what was just inserted, measured against the text
 * remembered from the last change.
 */
#include "framework/LineEditLimit.h"

#include <algorithm>

#include <QLineEdit>

#include "framework/EditBytes.h"

CByteLimitValidator::CByteLimitValidator(QLineEdit* pEdit, int nBytes)
    : QValidator(pEdit), m_nBytes(nBytes), m_strLast(pEdit->text())
{
    connect(pEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_strLast = text; });
}

QValidator::State CByteLimitValidator::validate(QString& input, int& pos) const
{
    // A text set over the limit may stay and shrink but not grow: with limit 10 and 14 bytes
    // present, 14 are allowed.
    const qsizetype nAllowed = std::max<qsizetype>(m_nBytes, EditTextBytes(m_strLast));
    if (EditTextBytes(input) <= nAllowed)
        return Acceptable;
    const qsizetype nExcess = EditTextBytes(input) - nAllowed;
    const auto nCut = int(CutFromEnd(QStringView(input).left(pos), nExcess));
    input.remove(pos - nCut, nCut);
    pos -= nCut;
    return (input == m_strLast || EditTextBytes(input) > nAllowed) ? Invalid : Acceptable;
}

void SetLineEditText(QLineEdit* pEdit, const QString& text)
{
    const QValidator* pValidator = pEdit->validator();
    // Without a validator, setText can neither be cut nor refused.
    pEdit->setValidator(nullptr);
    pEdit->setText(text);
    pEdit->setValidator(pValidator);
}
