#pragma once
// The COM page of the port settings sheet: edits the line settings of a port object.
#include <functional>
#include <string>

#include <QString>

#include "framework/PropertySheet.h"
#include "serial/LineSettings.h"

class CPortMap;
class CSerialPort;

// The page's members are the port's own settings record: it takes a copy of the port's record
// when shown and gives it back on OK, so a new setting needs only its field and its exchange.
class CComPage : public CPropertyPage, public CPortSettings {
public:
    // `devicePath` names the device of a port index, shown as the port list's tooltip.
    explicit CComPage(std::function<std::string(int)> devicePath = {});

    CSerialPort* m_pPort = nullptr;
    // The devices behind the sixteen items: each item's tooltip names its device, and the
    // items whose device is present are bold. Not owned; null shows no devices.
    const CPortMap* m_pPortMap = nullptr;
    // The port index whose last open failed, and why; its item's tooltip says so.
    int m_nFailedPort = -1;
    QString m_strFailure;

    // Marks the port list's items from the port map as it is now.
    void ShowDevices();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowDeviceTip(int nPort);

    std::function<std::string(int)> m_devicePath;
};
