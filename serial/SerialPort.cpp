/*
 * Takes a terminal device for exclusive use, sets it up and passes bytes between it and the
 * caller. Open saves the device's settings before changing them and starts the reader last;
 * Release ends the reader first, then puts the settings back and closes the descriptor. Reads and
 * writes also go on record, and TakeLine merges the two by time.
 */
#include "serial/SerialPort.h"

#include "serial/LineIo.h"
#include "serial/LineReader.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <utility>

namespace {

// The length comes from m_cc, so only as many control characters as the kernel record holds are
// copied. The speeds stay behind: the rate is passed beside the record.
serial::CKernelLine KernelLine(const termios& t)
{
    serial::CKernelLine line{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, t.c_line, {}};
    std::copy_n(t.c_cc, line.m_cc.size(), line.m_cc.begin());
    return line;
}

// One settings call whatever the rate: a custom rate goes with the rest of the record.
bool Apply(int fd, const serial::CLineConfig& line)
{
    if (line.m_bCustomRate) {
        return serial::ApplyWithCustomRate(fd, KernelLine(line.m_termios), line.m_nBaudRate);
    }
    return tcsetattr(fd, TCSANOW, &line.m_termios) == 0;
}

// Applied, and read back as asked for.
bool ApplyAndCheck(int fd, const serial::CLineConfig& line)
{
    // tcsetattr succeeds when any one of the changes could be made, so its result does not show
    // that the whole record took. A rate that cannot be read counts as refused.
    if (!Apply(fd, line)) return false;
    termios applied{};
    const std::optional<unsigned> rate = serial::ReadBaudRate(fd);
    return tcgetattr(fd, &applied) == 0 && rate && serial::LineSettingsTook(line, applied, *rate);
}

}  // namespace

std::string CSerialPort::DefaultDevicePath(int index)
{
    return index >= 0 ? "/dev/ttyS" + std::to_string(index) : std::string();
}

CSerialPort::CSerialPort(std::function<std::string(int)> devicePath)
    : m_fnDevicePath(std::move(devicePath))
{
}

CSerialPort::~CSerialPort()
{
    Release();
}

bool CSerialPort::IsOpen() const
{
    return m_nFd >= 0;
}

std::string CSerialPort::DevicePath() const
{
    return m_fnDevicePath(m_nPort);
}

void CSerialPort::Close()
{
    Release();
}

void CSerialPort::SetHeldElsewhere(std::function<bool(const std::string&)> heldElsewhere)
{
    m_fnHeldElsewhere = std::move(heldElsewhere);
}

void CSerialPort::Release()
{
    if (m_nFd < 0) return;
    // A device that hung up is gone or about to be: nothing to put back.
    const bool bGone = m_reader && m_reader->HasHungUp();
    if (m_reader) {
        // Taken before the reader goes: TakeLine hands these reads on later, and the drop count
        // carries on across openings.
        m_reader->TakeChunks([this](const linedata::CChunk& chunk) { m_left.push_back(chunk); });
        m_nDroppedBefore += m_reader->DroppedForRead();
        m_reader.reset();
    }
    m_tuner.Release(!bGone);
    m_countsAtOpen.reset();
    if (m_foundLine && !bGone) serial::RestoreLine(m_nFd, *m_foundLine);
    m_foundLine.reset();
    serial::CloseExclusiveTerminal(m_nFd);
    m_nFd = -1;
    // Configure sets this only on success, so without the reset a port left unconfigured would
    // write under the rules of the one before it.
    m_lineConfig = {};
}

int CSerialPort::Open()
{
    Release();
    m_refused = serial::ESetting::kNone;
    const std::string path = DevicePath();
    const serial::CTaken taken =
        serial::OpenExclusiveTerminal(path, [this, &path] { return m_fnHeldElsewhere(path); });
    m_take = taken.m_result;
    m_nFd = taken.m_nFd;
    if (m_nFd < 0) return 0;
    // Before the tuner and Configure change anything, or Release would put back this port's own
    // settings.
    m_foundLine = serial::SaveLine(m_nFd);
    m_tuner.Take(m_nFd, path);
    // A refusal does not end the open: the reader still starts, with m_lineConfig at its defaults.
    const bool configured = Configure();
    m_countsAtOpen = serial::ReadLineCounts(m_nFd);
    // After the purge, so the reader's queue starts as empty as the driver's.
    m_reader = serial::CLineReader::Start(m_nFd, m_lineConfig, &m_lineWake, m_pForward,
                                          m_bLogOnly ? serial::EReadUse::kLogOnly : serial::EReadUse::kRead,
                                          m_readLoop);
    if (!m_reader) {
        Release();
        return 0;
    }
    m_reader->HoldForRead(m_bHoldForRead);
    return configured ? 1 : 0;
}

// Applies the settings, reads them back and purges; false leaves the port open but not
// configured.
bool CSerialPort::Configure()
{
    termios current{};
    tcgetattr(m_nFd, &current);
    const std::optional<serial::CLineConfig> line = serial::MapLineSettings(*this, current);
    if (!line || !ApplyAndCheck(m_nFd, *line)) {
        const int fd = m_nFd;
        m_refused = serial::FindRefusedSetting(
            *this, current, [fd](const serial::CLineConfig& tried) { return ApplyAndCheck(fd, tried); });
        // The tries leave the device as it was found.
        tcsetattr(m_nFd, TCSANOW, &current);
        return false;
    }
    // Purged after the settings are in force, so bytes that came in under the old ones go too. A
    // failure here leaves the new settings on the device but m_lineConfig at its defaults.
    if (tcflush(m_nFd, TCIOFLUSH) != 0) return false;
    // Neither call decides the result: a pty has no modem lines and still counts as configured.
    serial::SetModemLine(m_nFd, TIOCM_DTR, line->m_bDtrHigh);
    serial::SetModemLine(m_nFd, TIOCM_RTS, line->m_bRtsHigh);
    m_lineConfig = *line;
    return true;
}

unsigned CSerialPort::Read(void* buffer, unsigned count, linedata::CStamp* pLast)
{
    return m_reader ? m_reader->Read(buffer, count, pLast) : 0;
}

int CSerialPort::Write(const void* buffer, unsigned count, std::int64_t exchangeTimeoutNs)
{
    if (m_nFd < 0) return 0;
    serial::WriteMoments moments;
    if (!serial::WriteBounded(m_nFd, buffer, count, m_lineConfig, moments)) return 0;
    if (count > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        m_sent.push_back({linedata::EDirection::kSent, moments.taken, moments.drained, {bytes, bytes + count},
                          {}, linedata::EPath::kPort, exchangeTimeoutNs});
    }
    return 1;
}

unsigned CSerialPort::WaitingForRead() const
{
    return m_reader ? unsigned(m_reader->Waiting()) : 0;
}

void CSerialPort::HoldForRead(bool on)
{
    m_bHoldForRead = on;
    if (m_reader) m_reader->HoldForRead(on);
}

std::uint64_t CSerialPort::DroppedForRead() const
{
    return m_nDroppedBefore + (m_reader ? m_reader->DroppedForRead() : 0);
}

// Before each read go the writes with a strictly earlier stamp, and the writes left over come
// last. Writes at 10 and 30 with reads at 20 and 30 come out as write 10, read 20, read 30, write
// 30. `sent` runs on from m_left to the live reader, whose reads are the later ones. `take` must
// not call Write on this port: that would grow m_sent while a chunk of it is in use.
void CSerialPort::TakeLine(const std::function<void(const linedata::CChunk&)>& take)
{
    std::size_t sent = 0;
    const auto received = [&](const linedata::CChunk& chunk) {
        for (; sent < m_sent.size() && m_sent[sent].first.monoNs < chunk.first.monoNs; ++sent)
            take(m_sent[sent]);
        take(chunk);
    };
    for (const linedata::CChunk& chunk : m_left) received(chunk);
    m_left.clear();
    if (m_reader) m_reader->TakeChunks(received);
    for (; sent < m_sent.size(); ++sent) take(m_sent[sent]);
    m_sent.clear();
}

std::optional<serial::CLineCounts> CSerialPort::LineCounts() const
{
    if (m_nFd < 0 || !m_countsAtOpen) return std::nullopt;
    const std::optional<serial::CLineCounts> now = serial::ReadLineCounts(m_nFd);
    if (!now) return std::nullopt;
    return serial::CountsSince(*now, *m_countsAtOpen);
}

bool CSerialPort::HasHungUp() const
{
    return m_reader && m_reader->HasHungUp();
}

