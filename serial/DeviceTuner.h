#pragma once
// The device settings of an open port (low latency, RS-485): the user's choice applied when the
// port opens, changed while it is open, and the driver's own values put back when it closes.
// The driver calls are TIOCGSERIAL/TIOCSSERIAL and TIOCGRS485/TIOCSRS485; a driver without
// them (a pty, most USB adapters for RS-485) answers ENOTTY, which leaves the port as it was.
#include "serial/DeviceTuning.h"

#include <functional>
#include <optional>
#include <string>

namespace serial {

// What the driver says now; each value comes with the errno of its call, 0 when it answered.
struct CDriverFeatures {
    std::optional<bool> m_lowLatency;
    int m_nLowLatencyError = 0;
    std::optional<CRs485> m_rs485;
    int m_nRs485Error = 0;
    std::string m_strTimerFile;  // the latency timer's sysfs file, empty when it has none
    int m_nTimerMs = 0;          // its value, 0 when there is none
    bool m_bLineCounts = false;  // the driver counts line faults (TIOCGICOUNT)
};

// How a choice was taken: 0 where the driver took it (or there was nothing to do), else the
// errno of the call it refused. `m_bTimerRefused`: low latency was set but the latency timer's
// file could not be written.
struct CTuneResult {
    int m_nLowLatencyError = 0;
    bool m_bTimerRefused = false;
    int m_nRs485Error = 0;
};

class CDeviceTuner {
public:
    explicit CDeviceTuner(std::string sysRoot = "/sys") : m_strSysRoot(std::move(sysRoot)) {}

    // Asked at each open, with the device path: the user's choice for that device.
    void SetChoices(std::function<CDeviceTuning(const std::string&)> choices) { m_fnChoices = std::move(choices); }

    // The port has just opened `devicePath` on `fd`: the choice for it is applied.
    CTuneResult Take(int fd, const std::string& devicePath);
    // The port gives the descriptor up: the driver's values are put back unless `bPutBack` is
    // false (the device is gone; its node may already be another one's).
    void Release(bool bPutBack);

    bool IsOpen() const { return m_nFd >= 0; }
    // The device path of the open port, empty when none.
    const std::string& DevicePath() const { return m_strPath; }
    // Applies `wanted` to the open port now; it lasts until the port closes.
    CTuneResult Apply(const CDeviceTuning& wanted);
    // What the driver of the open port says now; every call says EBADF without a port.
    CDriverFeatures Read() const;

private:
    CTuneResult ApplyLowLatency(bool bOn);
    int ApplyRs485(const CRs485& wanted);

    std::string m_strSysRoot;
    std::function<CDeviceTuning(const std::string&)> m_fnChoices;
    int m_nFd = -1;
    std::string m_strPath;
    std::string m_strTimerFile;
    // The driver's values before this program changed them; none where it changed nothing.
    std::optional<int> m_foundFlags;
    std::optional<int> m_foundTimerMs;
    std::optional<serial_rs485> m_foundRs485;
};

}  // namespace serial
