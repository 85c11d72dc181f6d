#pragma once
// Asks for the interval of continuous sending, in milliseconds.
#include "framework/Dialog.h"

class CIntervalDlg : public CDialog {
public:
    explicit CIntervalDlg(QWidget* pParent = nullptr);

    int m_nInterval = 1000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
