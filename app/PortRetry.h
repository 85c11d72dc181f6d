#pragma once
// Opens a port again by itself once its device can be taken: the device meant when the port
// was confirmed (devices::CDeviceTarget), at the port's path, with the settings last
// confirmed. It looks once a second, so a device held by another program is not knocked at
// more often than that.
#include <chrono>
#include <functional>

#include <QObject>
#include <QTimer>

#include "devices/DeviceTarget.h"
#include "serial/ExclusiveTerminal.h"

class CSerialPort;

class CPortRetry : public QObject {
public:
    // `onOpened` is called on the window's thread once the port is open again.
    CPortRetry(CSerialPort& port, std::function<void()> onOpened, QObject* pParent);

    // The port was confirmed: what is at its path now is the device meant.
    void Aim();
    void Start();
    void Stop();

    // Whether an open that failed so may succeed later without the user: nothing at the path
    // yet, held by another program, hung up.
    static bool CanPass(serial::ETakeResult take);

    static constexpr std::chrono::milliseconds kLookEvery{1000};

private:
    void Look();

    CSerialPort& m_port;
    std::function<void()> m_onOpened;
    QTimer m_timer;
    devices::CDeviceTarget m_target;
};
