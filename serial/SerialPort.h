#pragma once
// The serial port: the settings record, Open, and the two transfers. Single-threaded; the
// object owns its descriptor from a successful open until the next Open or its destruction.
//
// The line settings the device had when it was taken are put back when the port gives it up,
// unless the device hung up or went away.
//
// States: no port (before the first Open, or after an open that failed: no such device, one
// held elsewhere, one that is not a terminal device, or one whose reading thread could not be
// started) - Read and Write return 0; open and configured (Open returned 1); open but not
// configured (Open returned 0 because the tty refused the settings or the purge) - the
// descriptor is kept and Read and Write go on using it with whatever settings the device has,
// until the next Open.
#include "linedata/Chunk.h"
#include "serial/CustomBaud.h"
#include "serial/DeviceTuner.h"
#include "serial/ExclusiveTerminal.h"
#include "serial/LineCounts.h"
#include "serial/LineSettings.h"
#include "serial/LineWake.h"
#include "serial/SettingsProbe.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serial {
class CLineForward;
class CLineReader;
class CReadLoop;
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

    // At most `count` of the bytes already received; never waits. 0 when nothing is waiting,
    // on failure and without a port. From the opening on, a thread of the port takes the bytes
    // from the driver as they arrive and stamps each read (serial/LineReader.h); bytes wait for
    // Read up to the reader's bound, as they would in a driver, and those that come beyond it
    // are dropped for Read alone. `pLast`, when given, gets the stamp of the read that brought
    // the last byte returned (when it came), and is left as it was when none is.
    unsigned Read(void* buffer, unsigned count, linedata::CStamp* pLast = nullptr);

    // 1 once the device holds all `count` bytes (and, when it took them at once, has sent
    // them); 0 on failure, without a port, or when the line did not take them within
    // 10000 ms + 1 ms per byte. Has finished with `buffer` when it returns. A master's request
    // gives the time it waits for the reply, which the line log takes with it (linedata/Chunk.h).
    int Write(const void* buffer, unsigned count, std::int64_t exchangeTimeoutNs = 0);

    bool IsOpen() const;
    // The open device's descriptor, -1 without one: the tap writes to it from the other port's
    // reading thread.
    int Descriptor() const { return m_nFd; }
    std::string DevicePath() const;

    // The received bytes waiting for Read: those the port holds and those still in the driver.
    unsigned WaitingForRead() const;
    // Received bytes that Read never got because its queue was full, since this object was made.
    std::uint64_t DroppedForRead() const;
    // On: when Read's queue is full, the bytes wait in the driver (a view that takes them, as
    // Read without a reader would leave them there); off, as at first: the reading goes on for
    // the line log and what Read has no room for is dropped for it alone (a paused view). It
    // lasts across Open.
    void HoldForRead(bool on);
    // Hands each read and each write that succeeded since the last call to `take`, oldest first
    // (a write before the reads stamped after it began, which may be its reply), including what
    // came before the last Open or Close. Every byte received comes here, whether Read got it or
    // not. `take` runs under the lock of the port's reading thread: it must be brief.
    void TakeLine(const std::function<void(const linedata::CChunk&)>& take);
    // The open port's device hung up or failed (an adapter pulled, the far end of a pty
    // closed); false again after the next Open.
    bool HasHungUp() const;

    // Readable while the port has news for its user: bytes came after ArmWake, or the device
    // hung up. One descriptor for the object's life, whatever is opened or closed meanwhile.
    int WakeFd() const { return m_lineWake.Fd(); }
    // The next arrival makes WakeFd readable. Bytes already waiting do not: look at them after.
    void ArmWake() { m_lineWake.Arm(); }
    // Clears what made WakeFd readable.
    void TakeWake() { m_lineWake.Take(); }

    // From the next Open on, every byte read goes to `forward` from the reading thread as soon
    // as it is read (the tap); null for none. `forward` outlives this object's open ports.
    void SetForward(serial::CLineForward* forward) { m_pForward = forward; }
    // On: nothing will Read this port (the tap's). From the next Open on, each read goes to the
    // line log alone: Read returns 0, and nothing waits for it or is dropped for it. The port's
    // mode stays as it opened until the next Open.
    void SetLogOnly(bool on) { m_bLogOnly = on; }
    // From the next Open on, the port's reads are served by `loop`'s thread, which other ports
    // may share (the tap's two: one wake serves both sides); null for a thread of its own.
    void SetReadLoop(std::shared_ptr<serial::CReadLoop> loop) { m_readLoop = std::move(loop); }

    // The driver's counts of line faults since the port opened; none without a port or where
    // the driver keeps none.
    std::optional<serial::CLineCounts> LineCounts() const;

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
    serial::CLineWake m_lineWake;                   // outlives every reader
    serial::CLineForward* m_pForward = nullptr;
    bool m_bHoldForRead = false;
    bool m_bLogOnly = false;
    std::shared_ptr<serial::CReadLoop> m_readLoop;
    std::unique_ptr<serial::CLineReader> m_reader;  // while the descriptor is open
    std::vector<linedata::CChunk> m_left;           // reads the log had not taken from an ended reader
    std::vector<linedata::CChunk> m_sent;           // writes the log has not taken
    std::uint64_t m_nDroppedBefore = 0;             // dropped for Read by ended readers
    serial::CDeviceTuner m_tuner;
    std::optional<serial::CLineCounts> m_countsAtOpen;
};
