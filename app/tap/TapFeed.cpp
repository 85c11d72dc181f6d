/*
 * Takes what the tap's two sides have read and puts it into one log, marked with direction and
 * way.
 */
#include "app/tap/TapFeed.h"

#include <utility>

namespace tap {

// With B as master, a read on A is kept as received and as A to B.
linedata::CChunk TapChunk(linedata::CChunk&& read, serial::ETapSide from, serial::ETapSide master)
{
    linedata::CChunk chunk = std::move(read);
    chunk.direction = from == master ? linedata::EDirection::kSent : linedata::EDirection::kReceived;
    chunk.path = from == serial::ETapSide::kA ? linedata::EPath::kAtoB : linedata::EPath::kBtoA;
    return chunk;
}

void CTapFeed::Take(serial::CLineTap& tap)
{
    tap.TakeLine([this](serial::ETapSide from, linedata::CChunk& read) {
        m_feed.Add(TapChunk(std::move(read), from, m_master));
    });
}

}  // namespace tap
