#pragma once
// The simulated controller: a MODBUS RTU slave and an Omron Host Link unit on one line. It
// answers well-formed requests addressed to it and, as a real controller, stays silent on
// everything else (wrong CRC or FCS, another slave or unit, unknown frames). A fault plan can
// make it slow, wrong, silent or echoing on purpose.
#include "tools/Faults.h"
#include "tools/FrameSplitter.h"
#include "tools/HostLink.h"
#include "tools/ModbusRtu.h"
#include "tools/Registers.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <modbus.h>

namespace sim {

// Who the controller is on the line, and the one rate it answers at.
struct Identity {
    int m_nSlave = kSlaveId;
    int m_nUnit = 0;
    int m_nBaud = 0;  // 0 = any rate
};

class CSimController {
public:
    // Time the line must stay silent to end a frame. A pseudo-terminal has no character
    // timing of its own, so this is a floor well above 3.5 characters at common rates.
    static constexpr std::chrono::milliseconds kInterFrameSilence{20};

    CSimController(const CSimController&) = delete;
    CSimController& operator=(const CSimController&) = delete;
    ~CSimController();

    // A controller that serves on `lineFd`, which stays the caller's, with the faults of
    // `plan`; null when libmodbus cannot make its context or tables, with the reason in
    // strError.
    static std::unique_ptr<CSimController> Create(int lineFd, const FaultPlan& plan,
                                                  const Identity& identity, std::string& strError);

    // Serves until `stopFd` becomes readable (returns true) or the line fails (false, with
    // the reason in strError).
    bool Run(int stopFd, std::string& strError);

    const SimCounts& Counts() const { return m_counts; }

private:
    using Clock = std::chrono::steady_clock;

    CSimController(int lineFd, const FaultPlan& plan, const Identity& identity)
        : m_nLineFd(lineFd), m_plan(plan), m_identity(identity), m_decider(plan) {}

    // Milliseconds until the next frame ends by silence or the next reply is due; -1 = none.
    int PollTimeoutMs() const;
    // Reads what has arrived and answers the frames it completes; false when the line fails.
    bool OnReadable(std::string& strError);
    void OnSilenceDue();
    void OnFrame(const Frame& frame);
    // The reply to `frame`, faults applied, or none; counts the frame as a request or not.
    std::optional<Frame> Reply(const Frame& frame);
    // The Host Link reply to `request`, faults applied; a write is carried out only when it
    // gets its normal reply.
    std::optional<Frame> HostLinkAnswer(const CHostLinkRequest& request);
    CHostLinkReply CarryOut(const CHostLinkRequest& request);
    std::optional<Frame> ModbusReply(const Frame& frame);
    // What libmodbus wrote into its end of the reply pipe.
    Frame TakeBuilt();
    void SendDue();
    void SendAll(const Frame& bytes);

    int m_nLineFd = -1;
    // libmodbus writes its replies here rather than on the line, so that they can be held
    // back or spoilt before they go out.
    int m_builtFds[2] = {-1, -1};
    FaultPlan m_plan;
    Identity m_identity;
    CFaultDecider m_decider;
    SimCounts m_counts;
    modbus_t* m_ctx = nullptr;
    MappingPtr m_mapping;
    std::vector<std::uint16_t> m_cio = std::vector<std::uint16_t>(kCioWords);
    // Its first words are the holding registers, copied in and back around each command.
    std::vector<std::uint16_t> m_dm = std::vector<std::uint16_t>(kDmWords);
    CFrameSplitter m_splitter;
    Clock::time_point m_lastRead;
    std::multimap<Clock::time_point, Frame> m_outbox;  // by the time each is due
    Clock::time_point m_start = Clock::now();
};

}  // namespace sim
