#pragma once
// Keeps the port with its device across an unplug. While the port is open it looks for the
// device going away (the line hung up, or its path is gone); the port then gives the device up
// and the window is told. While it waits, it looks for the path to exist again and opens the
// port anew with the settings last confirmed. It looks at the path itself on a timer, so it
// needs no udev daemon; the looks are a poll flag and a stat, four times a second.
#include <chrono>
#include <functional>

#include <QObject>
#include <QTimer>

class CSerialPort;

class CPortWatch : public QObject {
public:
    enum class EChange { kLost, kReopened };

    // `onChange` is called on the window's thread after the port was lost or reopened.
    CPortWatch(CSerialPort& port, std::function<void(EChange)> onChange, QObject* pParent);

    // After an Open: watches an open port, waits for a port whose path does not exist, and
    // leaves any other failure to the user.
    void Follow();

    static constexpr std::chrono::milliseconds kLookEvery{250};

private:
    void Look();

    CSerialPort& m_port;
    std::function<void(EChange)> m_onChange;
    QTimer m_timer;
    bool m_bWaiting = false;
};
