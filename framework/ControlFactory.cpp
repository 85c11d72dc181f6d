/*
 * Turns one control of a dialog template into a configured widget. CreateControl lets CreateWidget
 * pick the class by kind, with helpers for edits and combo boxes, then applies focus policy and
 * geometry the same way to whatever came back. The style bits decide the details, and a kind
 * without a widget comes back as nullptr.
 */
#include "framework/ControlFactory.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/Controls.h"
#include "framework/MultiLineEdit.h"
#include "framework/ReportList.h"

namespace {

bool Has(const res::Control& control, res::Style style)
{
    return (control.style & style) != 0;
}

QWidget* CreateEdit(const res::Control& control, QWidget* pParent)
{
    if (Has(control, res::kMultiLine)) {
        auto* pEdit = new CMultiLineEdit(pParent);
        pEdit->setReadOnly(Has(control, res::kReadOnly));
        if (!Has(control, res::kBorder))
            pEdit->setFrameShape(QFrame::NoFrame);
        pEdit->setLineWrapMode(Has(control, res::kAutoHScroll) ? QPlainTextEdit::NoWrap
                                                               : QPlainTextEdit::WidgetWidth);
        if (!Has(control, res::kVScroll))
            pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar stays hidden even when wrapping is off; a line wider than the edit then scrolls
        // as the caret moves along it.
        pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return pEdit;
    }
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setReadOnly(Has(control, res::kReadOnly));
    pEdit->setFrame(Has(control, res::kBorder));
    return pEdit;
}

QWidget* CreateCombo(const res::Control& control, QWidget* pParent)
{
    auto* pCombo = new QComboBox(pParent);
    if (Has(control, res::kDropDown)) {
        pCombo->setEditable(true);
        // The platform's combo boxes neither complete typed text nor add it as an entry.
        pCombo->setCompleter(nullptr);
        pCombo->setInsertPolicy(QComboBox::NoInsert);
    }
    // Set while the list is still empty, because the flag only steers later additions and reorders
    // nothing already there.
    controls::SetComboSorted(pCombo, Has(control, res::kSorted));
    return pCombo;
}

QWidget* CreateWidget(const res::Control& control, QWidget* pParent)
{
    // Template texts are UTF-8, unlike the code-page strings that the functions in controls take.
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case res::Kind::Label: {
        auto* pLabel = new QLabel(text, pParent);
        // Without this a QLabel guesses the format from the text, and a caption that looks like
        // markup would be rendered as such.
        pLabel->setTextFormat(Qt::PlainText);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return pLabel;
    }
    case res::Kind::GroupBox:
        return new QGroupBox(text, pParent);
    case res::Kind::Edit:
        return CreateEdit(control, pParent);
    case res::Kind::Button: {
        auto* pButton = new QPushButton(text, pParent);
        pButton->setAutoDefault(true);
        pButton->setDefault(Has(control, res::kDefaultButton));
        return pButton;
    }
    case res::Kind::CheckBox:
        return new QCheckBox(text, pParent);
    case res::Kind::Combo:
        return CreateCombo(control, pParent);
    case res::Kind::ListView: {
        auto* pList = new CListCtrl(pParent);
        if (!Has(control, res::kBorder))
            pList->setFrameShape(QFrame::NoFrame);
        return pList;
    }
    }
    // Reached only by a kind that no case handles; CreateControl passes the nullptr on before
    // touching the widget.
    return nullptr;
}

}  // namespace

QWidget* CreateControl(const res::Control& control, const QRect& rect, QWidget* pParent)
{
    QWidget* pWidget = CreateWidget(control, pParent);
    if (!pWidget)
        return nullptr;
    const bool bNeverFocus = control.kind == res::Kind::Label || control.kind == res::Kind::GroupBox;
    if (bNeverFocus)
        pWidget->setFocusPolicy(Qt::NoFocus);
    else
        pWidget->setFocusPolicy(Has(control, res::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    // Only a combo box departs from the template's rectangle: with a height of 100 and a size hint
    // of 24 it gets 24, while a height of 20 stays 20.
    QRect geometry = rect;
    if (control.kind == res::Kind::Combo)
        geometry.setHeight(std::min(rect.height(), pWidget->sizeHint().height()));
    pWidget->setGeometry(geometry);
    return pWidget;
}
