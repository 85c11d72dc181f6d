#pragma once
// The two-port tap: every byte read from port A goes to port B at once, and every byte from B
// to A, from the ports' reading threads (see CLineForward). While either side is lost
// (hung up, or not open), nothing is forwarded either way, and what is read on the other side
// is counted as lost; Watch reopens the lost side and resumes both directions once it is back.
// Used from one thread, as the ports are.
#include "linedata/Chunk.h"
#include "serial/LineForward.h"
#include "serial/ReadLoop.h"
#include "serial/SerialPort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace serial {

enum class ETapSide { kA, kB };

class CLineTap {
public:
    // The ports carry their settings; they stay the caller's, and outlive this. While the tap has
    // them their reads go to the log alone (CSerialPort::SetLogOnly), and one thread reads both.
    CLineTap(CSerialPort& a, CSerialPort& b);
    ~CLineTap();
    CLineTap(const CLineTap&) = delete;
    CLineTap& operator=(const CLineTap&) = delete;

    // Opens both sides; the first that could not be opened or refused its settings, none when
    // both are open and configured.
    std::optional<ETapSide> Open();
    // Closes the side that hung up, tries the one that is closed again, and forwards once both
    // are open. Called at the pace a lost port is looked for.
    void Watch();
    bool IsUp(ETapSide side) const;
    bool IsForwarding() const { return IsUp(ETapSide::kA) && IsUp(ETapSide::kB); }

    CSerialPort& Port(ETapSide side) { return side == ETapSide::kA ? m_a : m_b; }
    // The direction of the bytes read on `from`.
    const CLineForward& Forward(ETapSide from) const { return from == ETapSide::kA ? m_ab : m_ba; }

    // Each read on either side since the last call, oldest first by the moment it was read; the
    // chunk is the caller's to change or move from.
    void TakeLine(const std::function<void(ETapSide from, linedata::CChunk&)>& take);

private:
    void Connect();

    CSerialPort& m_a;
    CSerialPort& m_b;
    CLineForward m_ab;
    CLineForward m_ba;
    std::shared_ptr<CReadLoop> m_loop = CReadLoop::Start();  // none: each port has its own
};

}  // namespace serial
