/*
 * Applies low-latency and RS-485 settings to an open device and remembers what it found, so that
 * they can be undone. Take stores the descriptor and looks up the timer file, then Apply makes the
 * changes and may be called again with other wishes. Release puts the found values back if asked
 * and forgets the device; it doesn't close the descriptor. Errors are errno values, with 0 for
 * success.
 */
#include "serial/DeviceTuner.h"

#include "serial/AdapterLatency.h"
#include "serial/LineCounts.h"

#include <sys/ioctl.h>

#include <cerrno>

namespace serial {

namespace {

int ReadSerial(int fd, serial_struct& info)
{
    return ioctl(fd, TIOCGSERIAL, &info) == 0 ? 0 : errno;
}

int ReadRs485(int fd, serial_rs485& record)
{
    return ioctl(fd, TIOCGRS485, &record) == 0 ? 0 : errno;
}

// Takes a copy, as the ioctl may write adjusted settings back into the record.
int WriteRs485(int fd, serial_rs485 record)
{
    return ioctl(fd, TIOCSRS485, &record) == 0 ? 0 : errno;
}

// Sets the low-latency flag alone, from the record as the driver has it now.
int WriteLowLatency(int fd, bool bOn)
{
    serial_struct info{};
    // TIOCSSERIAL takes the whole record, so the other fields must first be filled with their
    // present values.
    if (const int err = ReadSerial(fd, info)) return err;
    info.flags = WithLowLatency(info.flags, bOn);
    return ioctl(fd, TIOCSSERIAL, &info) == 0 ? 0 : errno;
}

}  // namespace

// A device taken earlier must be released first: found values are stored only where none are held,
// so old ones would pass for this device's.
CTuneResult CDeviceTuner::Take(int fd, const std::string& devicePath)
{
    m_nFd = fd;
    m_strPath = devicePath;
    m_strTimerFile = LatencyTimerFile(devicePath, m_strSysRoot);
    return Apply(m_fnChoices ? m_fnChoices(devicePath) : CDeviceTuning{});
}

CTuneResult CDeviceTuner::Apply(const CDeviceTuning& wanted)
{
    CTuneResult result;
    if (m_nFd < 0) return {EBADF, false, EBADF};
    // Replaces the whole result, so the RS-485 error has to be filled in after it.
    if (wanted.m_lowLatency) result = ApplyLowLatency(*wanted.m_lowLatency);
    if (wanted.m_rs485) result.m_nRs485Error = ApplyRs485(*wanted.m_rs485);
    return result;
}

// The flag, and with it the latency timer where its file may be written: a USB adapter's timer
// holds bytes back whatever the kernel's flag says.
CTuneResult CDeviceTuner::ApplyLowLatency(bool bOn)
{
    CTuneResult result;
    serial_struct info{};
    result.m_nLowLatencyError = ReadSerial(m_nFd, info);
    if (result.m_nLowLatencyError == 0) {
        // Kept from the first call only; a later one would record our own setting as the found
        // one.
        if (!m_foundFlags) m_foundFlags = info.flags;
        result.m_nLowLatencyError = WriteLowLatency(m_nFd, bOn);
    }
    if (m_strTimerFile.empty()) return result;
    if (!m_foundTimerMs) m_foundTimerMs = ReadLatencyTimerMs(m_strTimerFile);
    // Turning the flag off returns the timer to the value it was found with.
    const int nMs = bOn ? kLowLatencyTimerMs : *m_foundTimerMs;
    // A timer already at the wanted value is not written, so a read-only file is no refusal then.
    if (ReadLatencyTimerMs(m_strTimerFile) != nMs)
        result.m_bTimerRefused = !WriteLatencyTimerMs(m_strTimerFile, nMs);
    return result;
}

int CDeviceTuner::ApplyRs485(const CRs485& wanted)
{
    serial_rs485 record{};
    // A driver without RS-485 support fails here, before anything is written.
    if (const int err = ReadRs485(m_nFd, record)) return err;
    if (!m_foundRs485) m_foundRs485 = record;
    return WriteRs485(m_nFd, Rs485Record(wanted, record));
}

void CDeviceTuner::Release(bool bPutBack)
{
    // Needs the descriptor still open. Only settings that Apply touched have a found value, so the
    // others are left alone.
    if (m_nFd >= 0 && bPutBack) {
        // Puts back this one flag, not the whole found word, so other flags changed since then
        // stay.
        if (m_foundFlags) WriteLowLatency(m_nFd, HasLowLatency(*m_foundFlags));
        // A found value of 0 means the timer could not be read, so there is nothing to restore.
        if (m_foundTimerMs && *m_foundTimerMs > 0) WriteLatencyTimerMs(m_strTimerFile, *m_foundTimerMs);
        if (m_foundRs485) WriteRs485(m_nFd, *m_foundRs485);
    }
    m_nFd = -1;
    m_strPath.clear();
    m_strTimerFile.clear();
    m_foundFlags.reset();
    m_foundTimerMs.reset();
    m_foundRs485.reset();
}

CDriverFeatures CDeviceTuner::Read() const
{
    CDriverFeatures features;
    serial_struct info{};
    // Asks the driver anew on each call, so the result shows what is in force, not what was
    // requested.
    features.m_nLowLatencyError = m_nFd < 0 ? EBADF : ReadSerial(m_nFd, info);
    if (features.m_nLowLatencyError == 0) features.m_lowLatency = HasLowLatency(info.flags);
    serial_rs485 record{};
    features.m_nRs485Error = m_nFd < 0 ? EBADF : ReadRs485(m_nFd, record);
    if (features.m_nRs485Error == 0) features.m_rs485 = Rs485Of(record);
    features.m_strTimerFile = m_strTimerFile;
    features.m_nTimerMs = m_strTimerFile.empty() ? 0 : ReadLatencyTimerMs(m_strTimerFile);
    features.m_bLineCounts = m_nFd >= 0 && ReadLineCounts(m_nFd).has_value();
    return features;
}

}  // namespace serial
