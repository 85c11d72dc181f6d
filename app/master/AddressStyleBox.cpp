/*
 * Offers three ways to number addresses; an item's index is cast to and from the enum, so order
 * matters.
 */
#include "app/master/AddressStyleBox.h"

#include <QSignalBlocker>

CAddressStyleBox::CAddressStyleBox(QWidget* pParent) : QComboBox(pParent)
{
    addItem(QString::fromUtf8("从 0 起"));
    addItem(QString::fromUtf8("从 1 起"));
    addItem(QString::fromUtf8("寄存器号 0xxxx–4xxxx"));
}

void CAddressStyleBox::SetStyle(polling::EAddressStyle style)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(int(style));
}
