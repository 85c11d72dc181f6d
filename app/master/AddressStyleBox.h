#pragma once
// The choice of how the scan list numbers addresses: from 0 as on the line, from 1, or as the
// register numbers of the MODBUS tables (0xxxx coils, 1xxxx inputs, 3xxxx input registers,
// 4xxxx holding registers). Its items stand in the order of polling::EAddressStyle.
#include <QComboBox>

#include "polling/RegisterFormat.h"

class CAddressStyleBox : public QComboBox {
public:
    explicit CAddressStyleBox(QWidget* pParent = nullptr);

    polling::EAddressStyle Style() const { return polling::EAddressStyle(currentIndex()); }
    // Shows `style` without raising the change notification.
    void SetStyle(polling::EAddressStyle style);
};
