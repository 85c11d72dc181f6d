#pragma once
// Faults the simulated controller can be told to make, so that a requester's handling of a bad
// line can be tried without hardware, and the counts of what it did.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct FaultPlan {
    std::chrono::milliseconds m_delay{0};  // between the end of a request and its reply
    int m_nBadCheckEvery = 0;              // every Nth reply carries a wrong CRC or FCS; 0 = none
    int m_nNoReplyEvery = 0;               // every Nth answerable request goes unheard; 0 = none
    int m_nExceptionCode = 0;              // answer with this exception (end code); 0 = none
    int m_nExceptionFunction = -1;         // only for this MODBUS function; -1 = every request
    int m_nExceptionEvery = 1;             // only every Nth request the exception applies to
    bool m_bEcho = false;                  // each request comes back before its reply (RS-485)
};

// With an echo, the reply follows the echo after this silence at least, so that a requester
// that splits frames by silence sees two frames even at 1200 baud and two stop bits.
inline constexpr std::chrono::milliseconds kEchoSilence{80};

// Every request is either replied to or not, so requests = replies + no_replies; a frame that
// is no request to this controller counts among the others alone.
struct SimCounts {
    std::uint64_t m_nRequests = 0;    // MODBUS for slave 1 or all, Host Link frames of unit 00
    std::uint64_t m_nReplies = 0;     // replies sent, exceptions and wrong checks included
    std::uint64_t m_nBadChecks = 0;
    std::uint64_t m_nNoReplies = 0;   // requests left unanswered: on purpose, and broadcasts
    std::uint64_t m_nExceptions = 0;  // every exception reply: MODBUS, those of --exception and
                                      // libmodbus's own; Host Link, end codes not 00
    std::uint64_t m_nEchoes = 0;      // frames sent back, whatever they held
    std::uint64_t m_nOthers = 0;      // frames that were no request to it (another address,
                                      // a wrong check, an unknown form), left unanswered
};

// One line of key=value pairs, the same on standard output and in the counts file:
//   "requests=3 replies=2 bad_checks=1 no_replies=1 exceptions=0 echoes=0 others=4"
std::string CountsText(const SimCounts& counts);

// What to do with a request that the controller would answer.
enum class Answer { Normal, Exception, None };

// Decides, request by request and reply by reply, which fault each one meets. The counts it
// keeps are the ones the plan's "every Nth" refer to.
class CFaultDecider {
public:
    explicit CFaultDecider(const FaultPlan& plan) : m_plan(plan) {}

    // `function` is the MODBUS function of the request, or -1 for a Host Link command.
    Answer OnAnswerable(int function);
    // True when the reply about to be sent is to carry a wrong check.
    bool SpoilNextReply();

private:
    static bool IsNth(int every, std::uint64_t count) { return every > 0 && count % every == 0; }

    FaultPlan m_plan;
    std::uint64_t m_nAnswerable = 0;
    std::uint64_t m_nExceptionCandidates = 0;
    std::uint64_t m_nReplies = 0;
};

// Makes the check value at the end of `reply` wrong: the CRC of a MODBUS frame, the FCS of a
// Host Link frame ("@...FCS*" CR), the rest of the bytes unchanged.
//   01 03 02 12 34 B5 33   --> 01 03 02 12 34 4A CC
//   "@00RD00123452*\r"     --> "@00RD001234AD*\r"
void SpoilCheck(std::vector<std::uint8_t>& reply);

}  // namespace sim
