#pragma once
// Scan entries for the tests of what reads a reply: only the protocol and function code set,
// the rest as a new entry has it.
#include "polling/ScanEntry.h"

namespace scantest {

inline polling::CScanEntry Entry(polling::EScanProtocol protocol, int function = 0x03)
{
    polling::CScanEntry entry;
    entry.protocol = protocol;
    entry.function = function;
    return entry;
}

}  // namespace scantest
