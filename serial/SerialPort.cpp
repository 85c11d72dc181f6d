#include "serial/SerialPort.h"

#include "serial/CustomBaud.h"
#include "serial/ExclusiveTerminal.h"
#include "serial/LineIo.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <utility>

namespace {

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

void CSerialPort::Release()
{
    if (m_nFd < 0) return;
    serial::CloseExclusiveTerminal(m_nFd);
    m_nFd = -1;
    m_lineConfig = {};
}

int CSerialPort::Open()
{
    Release();
    m_nFd = serial::OpenExclusiveTerminal(DevicePath());
    if (m_nFd < 0) return 0;
    return Configure() ? 1 : 0;
}

// Applies the settings, reads them back and purges; false leaves the port open but not
// configured.
bool CSerialPort::Configure()
{
    termios current{};
    tcgetattr(m_nFd, &current);
    const std::optional<serial::CLineConfig> line = serial::MapLineSettings(*this, current);
    if (!line || !Apply(m_nFd, *line)) return false;
    termios applied{};
    const std::optional<unsigned> rate = serial::ReadBaudRate(m_nFd);
    if (tcgetattr(m_nFd, &applied) != 0 || !rate ||
        !serial::LineSettingsTook(*line, applied, *rate)) {
        return false;
    }
    if (tcflush(m_nFd, TCIOFLUSH) != 0) return false;
    serial::SetModemLine(m_nFd, TIOCM_DTR, line->m_bDtrHigh);
    serial::SetModemLine(m_nFd, TIOCM_RTS, line->m_bRtsHigh);
    m_lineConfig = *line;
    return true;
}

unsigned CSerialPort::Read(void* buffer, unsigned count)
{
    return m_nFd >= 0 ? serial::ReadQueued(m_nFd, buffer, count, m_lineConfig) : 0;
}

int CSerialPort::Write(const void* buffer, unsigned count)
{
    return m_nFd >= 0 && serial::WriteBounded(m_nFd, buffer, count, m_lineConfig) ? 1 : 0;
}
