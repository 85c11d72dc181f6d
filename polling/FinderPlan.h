#pragma once
// The finder's plan: which line setting and address to ask next, the request that asks, and
// what counts as an answer. Pure: the window opens the port, writes and reads, and tells the
// plan what came.
//
// Each address in turn at each setting, the settings in their order:
//   settings 9600 none, 9600 even; addresses 1-2  --> 9600 N 1, 9600 N 2, 9600 E 1, 9600 E 2
// A setting the port refuses is listed as refused and its addresses are skipped; the search
// goes on at the next setting.
//
//   MODBUS slave 17        asks 11 03 00 00 00 01 86 9A (register 0, count 1); any frame from
//                          slave 17 with a right CRC answers: 11 03 02 hi lo CRC, or an
//                          exception 11 83 code CRC
//   Host Link unit 05      asks "@05RD00000001" FCS "*\r" (DM0, one word); any "@05RD" frame
//                          with a right FCS answers, an error end code included
//   the request's own echo (a two-wire line) is no answer
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "polling/ScanEntry.h"

namespace polling {

enum class EFinderProtocol { kModbus, kHostLink };

// The addresses each protocol can have.
constexpr int kFirstModbusSlave = 1;
constexpr int kLastModbusSlave = 247;
constexpr int kFirstHostLinkUnit = 0;
constexpr int kLastHostLinkUnit = 31;
constexpr int kFinderTimeoutMs = 100;

struct CFinderSetting {
    int m_nBaudRate = 9600;
    int m_nParity = 0;  // the port's parity code: 0 none, 1 odd, 2 even
    bool operator==(const CFinderSetting&) const = default;
};

struct CFinderFound {
    CFinderSetting m_setting;
    int m_nAddress = 0;
    std::vector<std::uint8_t> m_reply;
};

struct CFinderProbe {
    std::size_t m_nSetting = 0;  // index into the plan's settings
    int m_nAddress = 0;
};

class CFinderPlan {
public:
    // Addresses `first` to `last` at each of `settings`; an empty range or list asks nothing.
    CFinderPlan(EFinderProtocol protocol, std::vector<CFinderSetting> settings, int first,
                int last);

    // The probe to make now; none once the search has ended.
    std::optional<CFinderProbe> Current() const;
    const CFinderSetting& Setting(std::size_t index) const { return m_settings[index]; }
    // True when the current probe is the first at its setting: the port opens at it first.
    bool OpensSetting() const;
    // The bytes that ask the current probe's address.
    std::vector<std::uint8_t> Request() const;
    // The answer of the current address within `received` (all read since the request went
    // out, which may begin with an echo or noise); none while it holds no whole answer.
    std::optional<std::vector<std::uint8_t>> AnswerIn(std::span<const std::uint8_t> received) const;

    // The current probe was answered by `reply`: listed as found, and the next comes.
    void OnAnswer(std::vector<std::uint8_t> reply);
    // The current probe had no answer in time.
    void OnTimeout();
    // The port refused the current setting, on opening at it: listed as refused, its
    // addresses skipped.
    void OnRefused();

    int ProbesDone() const { return m_nDone; }
    // The probes of the settings not refused.
    int ProbesTotal() const;
    // The time the probes left will take, judged from `elapsed` over those made so far, or
    // from `timeout` each before any was made.
    std::chrono::milliseconds TimeLeft(std::chrono::milliseconds elapsed,
                                       std::chrono::milliseconds timeout) const;

    const std::vector<CFinderFound>& Found() const { return m_found; }
    // The scan entry that asks `found` what its probe asked: MODBUS 03 of register 0, count
    // 1; Host Link RD of DM0, one word.
    CScanEntry ScanEntryFor(const CFinderFound& found) const;
    const std::vector<CFinderSetting>& Refused() const { return m_refused; }

private:
    int AddressCount() const { return m_nLast - m_nFirst + 1; }
    void Advance();
    std::optional<std::vector<std::uint8_t>> ModbusAnswerIn(std::span<const std::uint8_t> received) const;
    std::optional<std::vector<std::uint8_t>> HostLinkAnswerIn(std::span<const std::uint8_t> received) const;

    EFinderProtocol m_protocol;
    std::vector<CFinderSetting> m_settings;
    int m_nFirst;
    int m_nLast;
    std::size_t m_nSetting = 0;
    int m_nAddress;
    int m_nDone = 0;
    std::vector<CFinderFound> m_found;
    std::vector<CFinderSetting> m_refused;
};

}  // namespace polling
