#pragma once
// The device window: every serial device with its stable name, node, description, serial
// number, driver, whether it is there and its COM number; the chosen device's own settings; and
// the sixteen COM numbers. Devices that come and go are followed while it shows. The kernel's
// console is listed greyed as "系统控制台", never bold and never chosen at the opening.
#include <string>

#include <QDialog>

class CComMapTable;
class CPortMap;
class CTuningPane;
class QLabel;
class QTableWidget;
class QTimer;
namespace serial {
class CDeviceTuner;
}

class CDeviceWnd : public QDialog {
public:
    static constexpr int kWatchMs = 1000;

    enum EColumn { kCom, kName, kNode, kDescription, kSerial, kDriver, kPresent, kColumns };

    // `map` and `tuner` (the main window's port's) outlive the window.
    CDeviceWnd(CPortMap& map, serial::CDeviceTuner& tuner, QWidget* pParent);

    // Looks at the devices again and shows them; the chosen row stays chosen, its settings as
    // the driver has them now.
    void ShowDevices();

    QTableWidget* Devices() const { return m_pDevices; }
    CComMapTable* ComMap() const { return m_pComMap; }
    CTuningPane* Tuning() const { return m_pTuning; }
    QLabel* Note() const { return m_pNote; }

    // The path each row of the device list stands for.
    std::string RowPath(int nRow) const;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    struct CRow;
    void FillDevices();
    void AddRow(const CRow& row);
    void OnChooseDevice();
    int OpeningRow() const;
    bool IsOpenDevice(int nRow) const;
    void SizeToContents();

    CPortMap& m_map;
    serial::CDeviceTuner& m_tuner;
    QTableWidget* m_pDevices = nullptr;
    CTuningPane* m_pTuning = nullptr;
    CComMapTable* m_pComMap = nullptr;
    QLabel* m_pNote = nullptr;
    QTimer* m_pWatch = nullptr;
    bool m_bSized = false;
};
