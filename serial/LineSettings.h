#pragma once
// The port settings record and its mapping onto a termios record plus the modem-line actions.
// Pure: nothing here touches a descriptor, so the whole mapping is tested on plain records.
//
//   settings                          --> termios / actions
//   1200 baud, 8 data, index 0, 0     --> B1200, CS8, no PARENB, no CSTOPB, DTR high, RTS high
//   m_nStopBits 1 (1.5) with 5 bits   --> CS5 | CSTOPB (the UART gives 1.5 stop bits there)
//   m_bRtsCts on                      --> RTS low at open, raised for each write; CTS gates output
//   m_bXonXoff on                     --> IXON | IXOFF with VSTART 0x11, VSTOP 0x13
//   250000 baud                       --> no B constant: m_bCustomRate, set through termios2
//   m_nStopBits 1 with 8 bits         --> refused
#include <termios.h>

#include <optional>

namespace serial {

// The codes m_nParity and m_nStopBits hold; the words that show them, in res/LineWords.h, are
// listed in code order.
enum class EParity { kNone = 0, kOdd = 1, kEven = 2 };
enum class EStopBits { kOne = 0, kOneAndHalf = 1, kTwo = 2 };
constexpr int kParityCount = 3;
constexpr int kStopBitsCount = 3;

}  // namespace serial

// The ten settings the user edits; parity and stop bits by their codes (serial::EParity,
// serial::EStopBits). Only the low 8 bits of m_nByteSize, m_nParity and m_nStopBits count:
// they are byte-sized codes, so 264 data bits are 8.
struct CPortSettings {
    int m_bDTR = 1;         // DTR level while DTR/DSR flow control is off
    int m_bRTS = 1;         // RTS level while RTS/CTS flow control is off
    int m_nByteSize = 8;
    int m_bXonXoff = 0;     // software flow control in both directions
    int m_bRtsCts = 0;      // CTS gates output; RTS high only while sending
    int m_bDtrDsr = 0;      // DSR gates output and input; DTR held high
    int m_nPort = 0;        // 0 is COM1
    int m_nParity = 0;
    int m_nStopBits = 0;
    int m_nBaudRate = 1200;
};

namespace serial {

constexpr cc_t kXonChar = 0x11;
constexpr cc_t kXoffChar = 0x13;

// What Open applies and what the transfers obey afterwards.
struct CLineConfig {
    termios m_termios{};
    unsigned m_nBaudRate = 0;       // bits per second, whichever way it is set
    bool m_bCustomRate = false;     // no B constant: applied with the rate by number
    unsigned m_nBitsPerChar = 10;   // start, data, parity and stop bits, for pacing waits
    bool m_bDtrHigh = true;         // DTR level set at open
    bool m_bRtsHigh = true;         // RTS level set at open
    bool m_bRtsToggle = false;      // raise RTS before each write, drop it once drained
    bool m_bWaitCts = false;        // output waits while CTS is low
    bool m_bWaitDsr = false;        // output waits while DSR is low
    bool m_bDropInputWithoutDsr = false;  // input that arrives while DSR is low is dropped
};

// Maps `settings` onto a copy of `current` (the device's record as read at open). No result
// when the combination is one the line cannot carry: data bits outside 5-8, a rate of 0 or
// less, a parity or stop-bits index outside 0-2, 1.5 stop bits with 6-8 data bits or 2 with 5.
std::optional<CLineConfig> MapLineSettings(const CPortSettings& settings, const termios& current);

// Whether the ports mapped from now on have the driver mark the bytes that came with a line
// error and the breaks (on from the start). Off only to measure what the marking costs.
void SetErrorMarking(bool on);

// Whether the device took the frame (data bits, parity, stop bits) and the rate of `wanted`:
// `applied` is the record read back, `appliedRate` the rate read back. Drivers round a rate to
// their divisor, so a rate within 3 % counts as taken; one clamped or replaced does not.
bool LineSettingsTook(const CLineConfig& wanted, const termios& applied, unsigned appliedRate);

}  // namespace serial
