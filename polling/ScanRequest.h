#pragma once
// The bytes of a scan entry's request, and of the writes of its register table. Checks come
// from codec (one implementation of each): the MODBUS CRC follows low byte first, the Host Link
// FCS covers "@" up to itself and is followed by "*" and CR.
//
//   MODBUS slave 1, 03, start 0, count 2       --> 01 03 00 00 00 02 C4 0B
//   MODBUS slave 1, 06, address 5, value 0x15  --> 01 06 00 05 00 15 58 04
//   Host Link unit 0, RD, start 0, count 1     --> "@00RD0000000157*\r"
//   Host Link unit 0, WD, start 10, 0x1234     --> "@00WD0010123456*\r"
//
// A request that cannot be made (an address or count out of the protocol's range, a function
// or header that does not read) gives an error text, in the program's language, and no bytes.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "polling/ScanEntry.h"

namespace polling {

using Bytes = std::vector<std::uint8_t>;
using RequestOrError = std::variant<Bytes, std::string>;

// The read request of `entry` (for MODBUS 05, 06, 0F and 10 and the Host Link writes, there is
// no read: they are written from the register table only).
RequestOrError BuildReadRequest(const CScanEntry& entry);

// A write of `values` at `address` for the entry's kind: coils (01, 05, 0F) by 05 for one and
// 0F for more, registers (03, 04, 06, 10, 17) by 06 for one and 10 for more; Host Link by the
// write header of the entry's area (RR, WR --> WR; RD, WD --> WD ...). Coil values are 0 or 1.
RequestOrError BuildWriteRequest(const CScanEntry& entry, int address,
                                 const std::vector<std::uint16_t>& values);

// Whether an entry of this MODBUS function or Host Link header addresses single bits.
bool IsBitEntry(const CScanEntry& entry);

// Whether the two entries read the same values: the same protocol, slave or unit, function
// (header, text), start and count.
bool ReadsTheSame(const CScanEntry& a, const CScanEntry& b);

// The numbering `entry`'s addresses are shown and typed in when the user chose `style`: the
// choice is among MODBUS's numberings, so Host Link and text entries keep the word addresses
// of their area as on the line (DM0 is 0).
EAddressStyle EntryAddressStyle(const CScanEntry& entry, EAddressStyle style);

}  // namespace polling
