#pragma once
// The third page of the port settings sheet: the serial devices present, the sixteen COM
// numbers with the path each stands for, and why the port last failed to open. The user can
// give a device another number or free one; the choices reach PORTS when the sheet is confirmed.
// The device window, opened from its button, shows all of it at a size of its own.
#include <array>
#include <functional>
#include <string>

#include "devices/ComNumbers.h"
#include "framework/PropertySheet.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class CPortMap;

class CDevicePage : public CPropertyPage {
public:
    explicit CDevicePage(CPortMap& map);

    // Shows the map as it is now; numbers the user has changed keep the user's choice.
    void ShowDevices();
    // Why the port last failed to open; empty when it did not.
    void ShowFailure(const QString& text);

    // Called by the button "设备…" with the page, to open the device window over the sheet.
    std::function<void(QWidget*)> m_onDevices;

    QListWidget* DeviceList() const { return m_pDevices; }
    QPushButton* DevicesButton() const { return m_btnDevices; }
    // The choice of a port index: its path, or "" for a free number.
    QComboBox* Choice(int nPort) const;

protected:
    void OnOK() override;

private:
    void FillChoice(int nPort);
    void OnChoice(int nPort);
    void FillDeviceList();

    CPortMap& m_map;
    QListWidget* m_pDevices = nullptr;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pFailure = nullptr;
    QPushButton* m_btnDevices = nullptr;
    std::array<std::string, devices::kComCount> m_mapped;  // PORTS as it is
    std::array<std::string, devices::kComCount> m_chosen;  // PORTS as the user wants it
};
