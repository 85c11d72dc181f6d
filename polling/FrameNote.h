#pragma once
// What the poll log keeps of one frame: its direction, check and first moment, and what its
// decoding found.
#include <cstdint>
#include <string>
#include <vector>

#include "linelog/Frame.h"

namespace polling {

struct CFrameNote {
    linedata::EDirection direction = linedata::EDirection::kReceived;
    linelog::EVerdict verdict = linelog::EVerdict::kNone;
    linedata::CStamp first;
    int slave = -1;
    bool bException = false;
    bool bMismatched = false;  // a reply from another slave, or to another function
    int address = -1;          // read replies: the register or word of registers[0]
    std::vector<std::uint16_t> registers;
    std::string text;          // empty for a frame of no protocol
};

}  // namespace polling
