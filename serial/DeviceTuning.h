#pragma once
// Settings that belong to a device rather than to a session: the kernel's low-latency flag and
// its RS-485 direction control. The user's choice is kept per device; none means the driver's
// own values stand. These are the pure mappings onto the kernel's records.
//
//   wanted                                 driver record                    --> record set
//   RS-485 on, RTS high sending, 2/3 ms    flags TERMINATE_BUS, delays 0    --> ENABLED|RTS_ON_SEND|TERMINATE_BUS, 2, 3
//   RS-485 off                             flags ENABLED|RTS_AFTER_SEND     --> RTS_AFTER_SEND (the rest kept)
//   low latency on                         flags 0x10000000                 --> 0x10002000 (ASYNC_LOW_LATENCY)
#include <linux/serial.h>

#include <optional>

namespace serial {

struct CRs485 {
    bool m_bEnabled = false;
    bool m_bRtsOnSend = true;      // RTS level while sending
    bool m_bRtsAfterSend = false;  // RTS level once sent
    unsigned m_nDelayBeforeMs = 0; // RTS set, then this long before the first bit
    unsigned m_nDelayAfterMs = 0;  // after the last bit, this long before RTS goes back
    bool m_bRxDuringTx = false;    // take bytes while sending (a four-wire line, or the echo)

    bool operator==(const CRs485&) const = default;
};

struct CDeviceTuning {
    std::optional<bool> m_lowLatency;  // none: the driver's own flag
    std::optional<CRs485> m_rs485;     // none: the driver's own settings

    bool operator==(const CDeviceTuning&) const = default;
};

// The latency timer that low latency sets, where its sysfs file may be written.
constexpr int kLowLatencyTimerMs = 1;

// The driver's record with `wanted` in it: the flags and fields this program does not set
// (bus termination, addressing) stay as the driver had them.
serial_rs485 Rs485Record(const CRs485& wanted, const serial_rs485& driver);
CRs485 Rs485Of(const serial_rs485& record);

// serial_struct flags with ASYNC_LOW_LATENCY set or cleared, the others kept.
int WithLowLatency(int nFlags, bool bOn);
bool HasLowLatency(int nFlags);

}  // namespace serial
