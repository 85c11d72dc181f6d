#include "app/tap/TapFeed.h"

namespace tap {

linedata::CChunk TapChunk(const linedata::CChunk& read, serial::ETapSide from, serial::ETapSide master)
{
    linedata::CChunk chunk = read;
    chunk.direction = from == master ? linedata::EDirection::kSent : linedata::EDirection::kReceived;
    chunk.path = from == serial::ETapSide::kA ? linedata::EPath::kAtoB : linedata::EPath::kBtoA;
    return chunk;
}

void CTapFeed::Take(serial::CLineTap& tap)
{
    tap.TakeLine([this](serial::ETapSide from, const linedata::CChunk& read) {
        m_feed.Add(TapChunk(read, from, m_master));
    });
}

}  // namespace tap
