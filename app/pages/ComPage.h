#pragma once
// The COM page of the port settings sheet: edits the ten line settings of a port object.
#include <functional>
#include <string>

#include "framework/PropertySheet.h"

class CSerialPort;

class CComPage : public CPropertyPage {
public:
    // `devicePath` names the device of a port index, shown as the port list's tooltip.
    explicit CComPage(std::function<std::string(int)> devicePath = {});

    CSerialPort* m_pPort = nullptr;
    int m_nPort = -1;
    int m_nStopBits = -1;
    int m_bDtrDsr = 0;
    int m_nParity = -1;
    int m_bRtsCts = 0;
    int m_bXonXoff = 0;
    int m_bDTR = 0;
    int m_bRTS = 0;
    int m_nByteSize = 0;
    int m_nBaudRate = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowDeviceTip(int nPort);

    std::function<std::string(int)> m_devicePath;
};
