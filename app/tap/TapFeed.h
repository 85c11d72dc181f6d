#pragma once
// The tap's line log: both ways of the tap on one clock, in a frame feed of its own, so that
// pairing, decoding and statistics work on it as on a port's. The master's side (A unless the
// user says B) sends the requests: its frames go in as sent, the other side's as received,
// each with its way through the tap.
#include "app/frames/FrameFeed.h"
#include "serial/LineTap.h"

namespace tap {

class CTapFeed {
public:
    void SetMaster(serial::ETapSide master) { m_master = master; }
    serial::ETapSide Master() const { return m_master; }

    // Takes what both sides read since the last call.
    void Take(serial::CLineTap& tap);

    frames::CFrameFeed& Feed() { return m_feed; }
    const frames::CFrameFeed& Feed() const { return m_feed; }

private:
    serial::ETapSide m_master = serial::ETapSide::kA;
    frames::CFrameFeed m_feed;
};

// A read on `from` as the tap's log keeps it.
linedata::CChunk TapChunk(linedata::CChunk&& read, serial::ETapSide from, serial::ETapSide master);

}  // namespace tap
