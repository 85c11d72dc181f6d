#include "serial/LineTap.h"

#include <vector>

namespace serial {

CLineTap::CLineTap(CSerialPort& a, CSerialPort& b) : m_a(a), m_b(b)
{
    m_a.SetForward(&m_ab);
    m_b.SetForward(&m_ba);
    // The tap reads nothing itself: its ports keep their reads for the log alone.
    for (CSerialPort* port : {&m_a, &m_b}) {
        port->SetLogOnly(true);
        port->SetReadLoop(m_loop);
    }
}

CLineTap::~CLineTap()
{
    m_ab.Attach(-1);
    m_ba.Attach(-1);
    m_a.Close();
    m_b.Close();
    m_a.SetForward(nullptr);
    m_b.SetForward(nullptr);
    for (CSerialPort* port : {&m_a, &m_b}) {
        port->SetLogOnly(false);
        port->SetReadLoop(nullptr);
    }
}

bool CLineTap::IsUp(ETapSide side) const
{
    const CSerialPort& port = side == ETapSide::kA ? m_a : m_b;
    return port.IsOpen() && !port.HasHungUp();
}

std::optional<ETapSide> CLineTap::Open()
{
    const bool a = m_a.Open() == 1;
    const bool b = m_b.Open() == 1;
    Connect();
    if (!a) return ETapSide::kA;
    if (!b) return ETapSide::kB;
    return std::nullopt;
}

void CLineTap::Watch()
{
    const bool aLost = !IsUp(ETapSide::kA);
    const bool bLost = !IsUp(ETapSide::kB);
    if (!aLost && !bLost) return;
    // A descriptor is closed only once no forward writes to it.
    m_ab.Attach(-1);
    m_ba.Attach(-1);
    if (aLost) m_a.Open();
    if (bLost) m_b.Open();
    Connect();
}

void CLineTap::Connect()
{
    const bool both = IsForwarding();
    m_ab.Attach(both ? m_b.Descriptor() : -1);
    m_ba.Attach(both ? m_a.Descriptor() : -1);
}

void CLineTap::TakeLine(const std::function<void(ETapSide from, linedata::CChunk&)>& take)
{
    std::vector<linedata::CChunk> fromA;
    std::vector<linedata::CChunk> fromB;
    m_a.TakeLine([&fromA](const linedata::CChunk& chunk) { fromA.push_back(chunk); });
    m_b.TakeLine([&fromB](const linedata::CChunk& chunk) { fromB.push_back(chunk); });
    std::size_t b = 0;
    for (linedata::CChunk& chunk : fromA) {
        for (; b < fromB.size() && fromB[b].first.monoNs < chunk.first.monoNs; ++b) take(ETapSide::kB, fromB[b]);
        take(ETapSide::kA, chunk);
    }
    for (; b < fromB.size(); ++b) take(ETapSide::kB, fromB[b]);
}

}  // namespace serial
