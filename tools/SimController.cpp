#include "tools/SimController.h"

#include "tools/HostLink.h"
#include "tools/ModbusRtu.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace sim {

namespace {

// A reply that the line cannot take within this time is dropped, as on a line with no reader.
constexpr int kSendTimeoutMs = 1000;

}  // namespace

CSimController::~CSimController()
{
    if (m_ctx)
        modbus_free(m_ctx);
}

std::unique_ptr<CSimController> CSimController::Create(int lineFd, std::string& strError)
{
    std::unique_ptr<CSimController> controller(new CSimController(lineFd));
    // The line settings belong to the program under test; libmodbus only builds and sends
    // replies here and never configures the descriptor.
    controller->m_ctx = modbus_new_rtu("virtual line", 9600, 'N', 8, 1);
    controller->m_mapping = NewMapping();
    if (!controller->m_ctx || !controller->m_mapping) {
        strError = std::string("cannot set up the MODBUS slave: ") + modbus_strerror(errno);
        return nullptr;
    }
    modbus_set_slave(controller->m_ctx, kSlaveId);
    modbus_set_socket(controller->m_ctx, lineFd);
    return controller;
}

bool CSimController::Run(int stopFd, std::string& strError)
{
    for (;;) {
        pollfd fds[] = {{m_nLineFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int timeout = m_splitter.HasPending() ? int(kInterFrameSilence.count()) : -1;
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            strError = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        if (fds[1].revents)
            return true;
        if (ready == 0) {
            if (const auto frame = m_splitter.OnSilence())
                OnFrame(*frame);
        } else if (!OnReadable(strError)) {
            return false;
        }
    }
}

bool CSimController::OnReadable(std::string& strError)
{
    std::uint8_t buffer[512];
    const ssize_t count = read(m_nLineFd, buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (count <= 0) {
        strError = count == 0 ? std::string("the line was closed")
                              : std::string("read: ") + std::strerror(errno);
        return false;
    }
    for (const Frame& frame : m_splitter.Add(std::span(buffer, std::size_t(count))))
        OnFrame(frame);
    return true;
}

void CSimController::OnFrame(const Frame& frame)
{
    UpdateRegisters(*m_mapping, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - m_start),
                    m_nAnswered);
    const std::string_view text(reinterpret_cast<const char*>(frame.data()), frame.size());
    const std::span<const std::uint16_t> dm(m_mapping->tab_registers,
                                            std::size_t(m_mapping->nb_registers));
    if (const auto reply = HostLinkReply(text, dm)) {
        SendAll(*reply);
        ++m_nAnswered;
    } else if (IsForThisSlave(frame)) {
        // modbus_reply sends the reply itself, or nothing for a broadcast.
        if (modbus_reply(m_ctx, frame.data(), int(frame.size()), m_mapping.get()) > 0)
            ++m_nAnswered;
    }
}

void CSimController::SendAll(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = write(m_nLineFd, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += std::size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        pollfd fd{m_nLineFd, POLLOUT, 0};
        if (count < 0 && errno == EAGAIN && poll(&fd, 1, kSendTimeoutMs) > 0)
            continue;
        return;
    }
}

}  // namespace sim
