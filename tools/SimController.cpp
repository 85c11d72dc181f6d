#include "tools/SimController.h"

#include "tools/LineRate.h"
#include "tools/ModbusRtu.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    // Create can drop a half-built controller, so the context may be null and the pipe descriptors
    // still -1.
    if (m_ctx)
        modbus_free(m_ctx);
    for (int fd : m_builtFds) {
        if (fd >= 0)
            close(fd);
    }
}

std::unique_ptr<CSimController> CSimController::Create(int lineFd, const FaultPlan& plan,
                                                       const Identity& identity,
                                                       std::string& strError)
{
    std::unique_ptr<CSimController> controller(new CSimController(lineFd, plan, identity));
    if (pipe2(controller->m_builtFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        strError = std::string("cannot make the reply pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // The line settings belong to the program under test; libmodbus only builds replies here
    // and never configures a descriptor.
    controller->m_ctx = modbus_new_rtu("virtual line", 9600, 'N', 8, 1);
    controller->m_mapping = NewMapping();
    if (!controller->m_ctx || !controller->m_mapping) {
        strError = std::string("cannot set up the MODBUS slave: ") + modbus_strerror(errno);
        return nullptr;
    }
    modbus_set_slave(controller->m_ctx, identity.m_nSlave);
    modbus_set_socket(controller->m_ctx, controller->m_builtFds[1]);
    // Before an illegal function or data value exception libmodbus sleeps its response
    // time-out (0.5 s), to let the rest of a garbled request pass; the controller's frame has
    // ended already, so the sleep goes down to the least libmodbus takes, and the exception
    // follows as soon as any reply.
    modbus_set_response_timeout(controller->m_ctx, 0, 1);
    return controller;
}

bool CSimController::Run(int stopFd, std::string& strError)
{
    for (;;) {
        // Sent before the timeout is worked out, so the poll waits only for what is still to come.
        SendDue();
        pollfd fds[] = {{m_nLineFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, PollTimeoutMs());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            strError = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        if (fds[1].revents)
            return true;
        if (fds[0].revents && !OnReadable(strError))
            return false;
        // Comes after the reading: bytes that just arrived have renewed m_lastRead, so the frame
        // they belong to is not cut short.
        OnSilenceDue();
    }
}

int CSimController::PollTimeoutMs() const
{
    std::optional<Clock::time_point> next;
    if (m_splitter.HasPending())
        next = m_lastRead + kInterFrameSilence;
    if (!m_outbox.empty() && (!next || m_outbox.begin()->first < *next))
        next = m_outbox.begin()->first;
    if (!next)
        return -1;
    // Rounded up, because a wait cut to 0 ms would make the loop spin until the time came: 0.4 ms
    // left gives 1. A time already past gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    return int(std::max<std::int64_t>(0, wait.count()));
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
    m_lastRead = Clock::now();
    for (const Frame& frame : m_splitter.Add(std::span(buffer, std::size_t(count))))
        OnFrame(frame);
    return true;
}

void CSimController::OnSilenceDue()
{
    if (m_splitter.HasPending() && Clock::now() - m_lastRead >= kInterFrameSilence) {
        if (const auto frame = m_splitter.OnSilence())
            OnFrame(*frame);
    }
}

void CSimController::OnFrame(const Frame& frame)
{
    const auto now = Clock::now();
    auto replyAt = now + m_plan.m_delay;
    if (m_plan.m_bEcho) {
        m_outbox.emplace(now, frame);
        ++m_counts.m_nEchoes;
        replyAt = std::max(replyAt, now + kEchoSilence);
    }
    auto reply = Reply(frame);
    if (!reply)
        return;
    if (m_decider.SpoilNextReply()) {
        SpoilCheck(*reply);
        ++m_counts.m_nBadChecks;
    }
    ++m_counts.m_nReplies;
    m_outbox.emplace(replyAt, std::move(*reply));
}

std::optional<Frame> CSimController::Reply(const Frame& frame)
{
    UpdateRegisters(*m_mapping, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    Clock::now() - m_start),
                    std::uint32_t(m_counts.m_nReplies));
    const std::string_view text(reinterpret_cast<const char*>(frame.data()), frame.size());
    std::optional<Frame> reply;
    // At another rate than its own, a real controller reads only garbage.
    const bool atItsRate = m_identity.m_nBaud == 0 || LineIsAt(m_nLineFd, m_identity.m_nBaud);
    if (!atItsRate) {
        ++m_counts.m_nOthers;
        return std::nullopt;
    }
    if (const auto hostLink = ParseHostLinkRequest(text, m_identity.m_nUnit)) {
        reply = HostLinkAnswer(*hostLink);
    } else if (IsForThisSlave(frame, std::uint8_t(m_identity.m_nSlave))) {
        reply = ModbusReply(frame);
    } else {
        ++m_counts.m_nOthers;
        return std::nullopt;
    }
    ++m_counts.m_nRequests;
    if (!reply)
        ++m_counts.m_nNoReplies;
    return reply;
}

std::optional<Frame> CSimController::HostLinkAnswer(const CHostLinkRequest& request)
{
    CHostLinkReply reply;
    switch (m_decider.OnAnswerable(-1)) {
    case Answer::Normal:
        reply = CarryOut(request);
        break;
    case Answer::Exception:
        reply = {m_plan.m_nExceptionCode,
                 MakeHostLinkErrorReply(m_identity.m_nUnit, request.m_strHeader, m_plan.m_nExceptionCode)};
        break;
    case Answer::None:
        return std::nullopt;
    }
    // An end code other than 00 is the exception of Host Link, as a master counts it.
    if (reply.m_nEndCode != kEndNormal)
        ++m_counts.m_nExceptions;
    return Frame(reply.m_strFrame.begin(), reply.m_strFrame.end());
}

CHostLinkReply CSimController::CarryOut(const CHostLinkRequest& request)
{
    const std::span<std::uint16_t> registers(m_mapping->tab_registers,
                                             std::size_t(m_mapping->nb_registers));
    std::ranges::copy(registers, m_dm.begin());
    CHostLinkReply reply = CarryOutHostLink(request, {m_cio, m_dm});
    std::copy_n(m_dm.begin(), registers.size(), registers.begin());
    return reply;
}

std::optional<Frame> CSimController::ModbusReply(const Frame& frame)
{
    // A broadcast is carried out and never answered, so no fault applies to it.
    const Answer answer = frame[0] == kBroadcastId ? Answer::Normal
                                                   : m_decider.OnAnswerable(frame[1]);
    if (answer == Answer::Exception) {
        // Any code, including those libmodbus does not name.
        ++m_counts.m_nExceptions;
        return MakeExceptionReply(frame, std::uint8_t(m_plan.m_nExceptionCode));
    }
    if (answer == Answer::None)
        return std::nullopt;
    if (modbus_reply(m_ctx, frame.data(), int(frame.size()), m_mapping.get()) <= 0)
        return std::nullopt;
    Frame built = TakeBuilt();
    // libmodbus answers a request it cannot carry out, such as an address beyond the tables,
    // with an exception of its own, which a master counts as any other.
    if (built.size() >= 2 && (built[1] & kExceptionBit) != 0)
        ++m_counts.m_nExceptions;
    return built;
}

Frame CSimController::TakeBuilt()
{
    // A MODBUS RTU frame is at most 256 bytes, far below what a pipe holds.
    std::uint8_t buffer[512];
    const ssize_t count = read(m_builtFds[0], buffer, sizeof buffer);
    return count > 0 ? Frame(buffer, buffer + count) : Frame();
}

void CSimController::SendDue()
{
    const auto now = Clock::now();
    while (!m_outbox.empty() && m_outbox.begin()->first <= now) {
        SendAll(m_outbox.begin()->second);
        m_outbox.erase(m_outbox.begin());
    }
}

void CSimController::SendAll(const Frame& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // write may take only part of the bytes, so the rest is sent from where it stopped.
        const ssize_t count = write(m_nLineFd, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += std::size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        pollfd fd{m_nLineFd, POLLOUT, 0};
        // A full line is given time to drain; a timeout or any other error drops the rest of the
        // frame.
        if (count < 0 && errno == EAGAIN && poll(&fd, 1, kSendTimeoutMs) > 0)
            continue;
        return;
    }
}

}  // namespace sim
