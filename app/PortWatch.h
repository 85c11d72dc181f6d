#pragma once
// Keeps the port with its device across an unplug. While the port is open it looks for the
// device going away (the line hung up, or its path is gone); the port then gives the device up
// and the window is told. While the port waits for its device (after an unplug, or after an
// open that failed for a reason that can pass), CPortRetry opens it anew. It looks at the path
// itself on a timer, so it needs no udev daemon; the looks at an open port are a poll flag and
// a stat, four times a second.
#include <chrono>
#include <functional>

#include <QObject>
#include <QTimer>

#include "app/PortRetry.h"

class CSerialPort;

class CPortWatch : public QObject {
public:
    enum class EChange { kLost, kReopened };

    // `onChange` is called on the window's thread after the port was lost or reopened.
    CPortWatch(CSerialPort& port, std::function<void(EChange)> onChange, QObject* pParent);

    // After an Open of settings just confirmed: watches an open port, waits for the device of
    // a port whose open failed for a reason that can pass, and leaves any other failure to the
    // user.
    void Follow();

    static constexpr std::chrono::milliseconds kLookEvery{250};

private:
    void Look();

    CSerialPort& m_port;
    std::function<void(EChange)> m_onChange;
    QTimer m_timer;
    CPortRetry m_retry;
};
