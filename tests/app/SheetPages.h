#pragma once
// The pages of a shown port settings sheet, found as a test needs them.
#include <QDialog>

#include "app/pages/DevicePage.h"
#include "framework/PropertySheet.h"

inline CDevicePage* DevicePageOf(QDialog* pSheet)
{
    for (CPropertyPage* pPage : pSheet->findChildren<CPropertyPage*>()) {
        if (auto* pDevicePage = dynamic_cast<CDevicePage*>(pPage))
            return pDevicePage;
    }
    return nullptr;
}
