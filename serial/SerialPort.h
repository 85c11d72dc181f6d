#pragma once
// The serial port: the settings record, Open, and the two transfers. Single-threaded; the
// object owns its descriptor from a successful open until the next Open or its destruction.
//
// The line settings the device had when it was taken are put back when the port gives it up,
// unless the device hung up or went away.
//
// States: no port (before the first Open, or after an open that failed: no such device, one
// held elsewhere, or one that is not a terminal device) - Read and Write return 0; open and
// configured (Open returned 1); open but not configured (Open returned 0 because the tty
// refused the settings or the purge) - the descriptor is kept and Read and Write go on using
// it with whatever settings the device has, until the next Open.
#include "serial/CustomBaud.h"
#include "serial/DeviceTuner.h"
#include "serial/ExclusiveTerminal.h"
#include "serial/LineEvent.h"
#include "serial/LineSettings.h"
#include "serial/LineWake.h"
#include "serial/SettingsProbe.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serial {
class CLineReader;
}

class CSerialPort : public CPortSettings {
public:
    // /dev/ttyS0 for index 0 (COM1) and so on; no device for a negative index.
    static std::string DefaultDevicePath(int index);

    // `devicePath` turns a port index (m_nPort) into the device to open.
    explicit CSerialPort(std::function<std::string(int)> devicePath = DefaultDevicePath);
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Releases the earlier port, opens the device of m_nPort for exclusive use (a device held
    // by another program, or by root, cannot be opened, and is left as it was; anything but a
    // terminal device is closed at once, untouched), applies the settings and empties both
    // queues, so nothing that arrived before survives. 1 when open and configured, else 0.
    int Open();

    // Asked, with the device path, when the device is in exclusive mode yet opened (as root
    // may): true when another process has it open. Until set, every such device counts as held.
    void SetHeldElsewhere(std::function<bool(const std::string&)> heldElsewhere);
    // How the last Open took the device, or why it could not.
    serial::ETakeResult TakeResult() const { return m_take; }

    // At most `count` of the bytes already received; never waits. 0 when nothing is queued,
    // on failure and without a port.
    unsigned Read(void* buffer, unsigned count);

    // 1 once the device holds all `count` bytes (and, when it took them at once, has sent
    // them); 0 on failure, without a port, or when the line did not take them within
    // 10000 ms + 1 ms per byte. Has finished with `buffer` when it returns.
    int Write(const void* buffer, unsigned count);

    bool IsOpen() const;
    std::string DevicePath() const;

    // Off at first. While on, every read of the line and every write that succeeded is also
    // kept as an event, and the bytes are taken from the driver as they arrive (a thread of the
    // port stamps them). While off, the thread leaves them there for Read until a couple of
    // kilobytes have gathered, then queues them, so a driver that holds little does not overflow
    // between two Reads. It lasts across Open; turning it off discards the events not yet taken.
    void RecordLine(bool on);
    // Moves the events kept since the last call to the end of `out`, oldest first.
    void TakeLineEvents(std::vector<serial::LineEvent>& out);
    // The open port's device hung up or failed (an adapter pulled, the far end of a pty
    // closed); false again after the next Open.
    bool HasHungUp() const;

    // The received bytes waiting for Read: those the port holds and those still in the driver.
    unsigned WaitingForRead() const;
    // Readable while the port has news for its user: bytes came after ArmWake, or the device
    // hung up. One descriptor for the object's life, whatever is opened or closed meanwhile.
    int WakeFd() const { return m_lineWake.Fd(); }
    // The next arrival makes WakeFd readable. Bytes already waiting do not: look at them after.
    void ArmWake() { m_lineWake.Arm(); }
    // Clears what made WakeFd readable.
    void TakeWake() { m_lineWake.Take(); }

    // Gives the device up, as when its adapter was pulled: the port is as after an open that
    // failed, until the next Open.
    void Close();
    // After an Open that returned 0 with the port left open: which setting the device refused
    // (kNone when it refused them only together, or the purge failed). kNone otherwise.
    serial::ESetting RefusedSetting() const { return m_refused; }

    // The device settings (low latency, RS-485): the user's choices applied at each open, the
    // driver's values put back at the release.
    serial::CDeviceTuner& Tuner() { return m_tuner; }

private:
    void Release();
    bool Configure();

    std::function<std::string(int)> m_fnDevicePath;
    std::function<bool(const std::string&)> m_fnHeldElsewhere = [](const std::string&) { return true; };
    int m_nFd = -1;
    serial::ETakeResult m_take = serial::ETakeResult::kFailed;
    std::optional<serial::CSavedLine> m_foundLine;  // as the device was when taken
    serial::CLineConfig m_lineConfig{};  // the rules of a configured port; defaults otherwise
    serial::ESetting m_refused = serial::ESetting::kNone;
    bool m_bRecordLine = false;
    serial::CLineWake m_lineWake;                   // outlives every reader
    std::unique_ptr<serial::CLineReader> m_reader;  // while the descriptor is open
    std::vector<serial::LineEvent> m_lineEvents;    // left by a reader that has ended
    serial::CDeviceTuner m_tuner;
};
