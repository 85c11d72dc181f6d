#pragma once
// Keeps the port with its device across an unplug. While the port is open it rests until the
// device may have gone away: the window hears of a hang-up from the port's reader and calls
// Check, and a change at the device's path wakes it (CPathWatch); the port then gives the
// device up and the window is told. While the port waits for its device (after an unplug, or
// after an open that failed for a reason that can pass), CPortRetry opens it anew. It needs no
// udev daemon.
#include <functional>

#include <QObject>

#include "app/PathWatch.h"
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
    // Gives the watched port up when its device hung up or its path leads nowhere.
    void Check();

private:
    void WatchOpen();

    CSerialPort& m_port;
    std::function<void(EChange)> m_onChange;
    CPathWatch m_pathWatch;
    CPortRetry m_retry;
    bool m_bWatching = false;  // the port is open and followed
};
