/*
 * Bit arithmetic between the tuning types and the kernel's flag words; no descriptor is touched,
 * and the caller passes in the driver's current values and gets changed ones back.
 */
#include "serial/DeviceTuning.h"

namespace serial {

namespace {

// Rs485Record clears these bits before it sets the wanted ones; a flag set there but left out here
// could be turned on but not off.
constexpr __u32 kOwnFlags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND |
                            SER_RS485_RX_DURING_TX;

__u32 Flag(bool bOn, __u32 flag)
{
    return bOn ? flag : 0;
}

}  // namespace

serial_rs485 Rs485Record(const CRs485& wanted, const serial_rs485& driver)
{
    serial_rs485 record = driver;
    record.flags = (driver.flags & ~kOwnFlags) | Flag(wanted.m_bEnabled, SER_RS485_ENABLED) |
                   Flag(wanted.m_bRtsOnSend, SER_RS485_RTS_ON_SEND) |
                   Flag(wanted.m_bRtsAfterSend, SER_RS485_RTS_AFTER_SEND) |
                   Flag(wanted.m_bRxDuringTx, SER_RS485_RX_DURING_TX);
    record.delay_rts_before_send = wanted.m_nDelayBeforeMs;
    record.delay_rts_after_send = wanted.m_nDelayAfterMs;
    return record;
}

CRs485 Rs485Of(const serial_rs485& record)
{
    // Filled by position in CRs485's member order: swapping two bools or the two delays there
    // would still compile and mix them up here.
    return {(record.flags & SER_RS485_ENABLED) != 0,    (record.flags & SER_RS485_RTS_ON_SEND) != 0,
            (record.flags & SER_RS485_RTS_AFTER_SEND) != 0, record.delay_rts_before_send,
            record.delay_rts_after_send,                (record.flags & SER_RS485_RX_DURING_TX) != 0};
}

int WithLowLatency(int nFlags, bool bOn)
{
    return bOn ? (nFlags | ASYNC_LOW_LATENCY) : (nFlags & ~ASYNC_LOW_LATENCY);
}

bool HasLowLatency(int nFlags)
{
    return (nFlags & ASYNC_LOW_LATENCY) != 0;
}

}  // namespace serial
