/*
 * Drives the far end of a pseudo-terminal line and tells when bytes have reached the near end.
 * Sending writes to the master, then polls until the count at the device end has grown by what was
 * sent. Where that count comes from depends on the registered finders: an open port on the slave
 * is asked for its own count, otherwise the driver's input queue is read. The finder list is
 * shared by the whole process and has no lock.
 */
#include "PtyPair.h"

#include "serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <list>
#include <numeric>
#include <thread>

namespace {

constexpr std::chrono::seconds kSettleTimeout{2};

// Every finder that lives, the newest last.
std::list<const CPortsFound*>& Finders()
{
    // Built on first use, so a finder made during static initialization has a list to join.
    static std::list<const CPortsFound*> finders;
    return finders;
}

}  // namespace

CPortsFound::CPortsFound(std::function<const CSerialPort*(const std::string& device)> find)
    : m_fnFind(std::move(find))
{
    Finders().push_back(this);
}

CPortsFound::~CPortsFound()
{
    Finders().remove(this);
}

CPtyPair::CPtyPair()
{
    // Raw from the start, so bytes the peer sends before a port opens are neither echoed nor
    // held for a line end.
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    if (openpty(&m_nMaster, &m_nSlave, nullptr, &raw, nullptr) != 0) return;
    char name[64] = {};
    if (ptsname_r(m_nMaster, name, sizeof name) == 0) m_strSlaveName = name;
}

CPtyPair::~CPtyPair()
{
    CloseMaster();
    if (m_nSlave >= 0) close(m_nSlave);
}

std::function<std::string(int)> CPtyPair::DevicePaths() const
{
    // The name is copied into the function, which may therefore outlive the pair.
    return [name = m_strSlaveName](int index) {
        return index == 0 ? name : "/nonexistent/tty" + std::to_string(index);
    };
}

int CPtyPair::QueuedAtDevice() const
{
    int queued = 0;
    return ioctl(m_nSlave, FIONREAD, &queued) == 0 ? queued : -1;
}

namespace {

const CSerialPort* PortOn(const std::string& device)
{
    // A finder that knows no port here, or only a closed one, is passed over for the next older
    // one.
    for (auto finder = Finders().rbegin(); finder != Finders().rend(); ++finder) {
        const CSerialPort* port = (*finder)->Find(device);
        if (port && port->IsOpen()) return port;
    }
    return nullptr;
}

}  // namespace

int CPtyPair::Waiting() const
{
    const CSerialPort* port = PortOn(m_strSlaveName);
    return port ? static_cast<int>(port->WaitingForRead()) : QueuedAtDevice();
}

bool CPtyPair::PeerSend(const Bytes& bytes)
{
    // Taken before the write, so bytes already waiting are not mistaken for the new ones: with 3
    // waiting and 5 sent, the count has to reach 8. A reader that takes bytes meanwhile can keep
    // it below that until the timeout, and the result is then false.
    const int before = Waiting();
    if (write(m_nMaster, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        return false;
    }
    // A port's Read has the bytes once its reader has taken them from the driver.
    const auto arrived = [&] {
        return Waiting() >= before + static_cast<int>(bytes.size()) &&
               (!PortOn(m_strSlaveName) || QueuedAtDevice() == 0);
    };
    const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
    while (!arrived()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Bytes CPtyPair::PeerReceive(size_t count, std::chrono::milliseconds timeout)
{
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each round waits only for the time left, so bytes that trickle in cannot stretch the
        // whole timeout.
        pollfd entry{m_nMaster, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        unsigned char chunk[4096];
        // Never asks for more than is still missing; further bytes stay queued for the next call.
        const ssize_t n = read(m_nMaster, chunk, std::min(sizeof chunk, count - got.size()));
        if (n <= 0) break;
        got.insert(got.end(), chunk, chunk + n);
    }
    return got;
}

void CPtyPair::CloseMaster()
{
    if (m_nMaster >= 0) close(m_nMaster);
    // Marks it closed, so that the destructor does not close the same number again.
    m_nMaster = -1;
}

Bytes DrainPort(CSerialPort& port, size_t count, std::chrono::milliseconds timeout)
{
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        unsigned char chunk[255];
        // Requests stay at 255 even when fewer bytes are missing, so the result can exceed `count`
        // by up to 254.
        const unsigned n = port.Read(chunk, sizeof chunk);
        got.insert(got.end(), chunk, chunk + n);
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

Bytes AllByteValues()
{
    Bytes bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

Bytes BytePattern(size_t count)
{
    Bytes bytes(count);
    // The cast keeps the low eight bits: index 255 gives 1785, stored as 249, and index 256 gives
    // 1793, stored as 1, where the first block began with 0.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);
    return bytes;
}
