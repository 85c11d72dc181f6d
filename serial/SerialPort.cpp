#include "serial/SerialPort.h"

#include "serial/CustomBaud.h"
#include "serial/LineIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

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
    // The exclusive flag lives on the tty, not on this descriptor; clear it so the next
    // opener of a tty that stays open elsewhere is not refused.
    ioctl(m_nFd, TIOCNXCL);
    close(m_nFd);
    m_nFd = -1;
    m_lineConfig = {};
}

int CSerialPort::Open()
{
    Release();
    const std::string path = DevicePath();
    m_nFd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_nFd < 0) return 0;
    // TIOCEXCL does not stop root; the lock does.
    ioctl(m_nFd, TIOCEXCL);
    if (flock(m_nFd, LOCK_EX | LOCK_NB) != 0) {
        close(m_nFd);
        m_nFd = -1;
        return 0;
    }
    return Configure() ? 1 : 0;
}

// Applies the settings, reads them back and purges; false leaves the port open but not
// configured.
bool CSerialPort::Configure()
{
    termios current{};
    tcgetattr(m_nFd, &current);
    const std::optional<serial::CLineConfig> line = serial::MapLineSettings(*this, current);
    if (!line || tcsetattr(m_nFd, TCSANOW, &line->m_termios) != 0) return false;
    if (line->m_bCustomRate && !serial::SetCustomBaudRate(m_nFd, line->m_nBaudRate)) return false;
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
