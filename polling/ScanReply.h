#pragma once
// What a reply to one of the master's requests tells the register table: its outcome for the
// counts, the values it carries, and why it failed, in the program's language.
//
//   to 01 03 00 00 00 02: 01 03 04 00 15 03 29 + CRC  --> reply, registers 0015 0329
//   to 01 03 00 00 00 02: 01 83 02 + CRC              --> exception, "异常 02 非法数据地址"
//   to 01 03 00 00 00 02: a wrong CRC                 --> bad check, "校验错误"
//   to "@00RD0000000157*\r": "@00RD0000150329" + FCS  --> reply, words 0015 0329
//
// A Host Link reply with an end code other than 00 counts as an exception. A raw text entry's
// reply is a reply whatever it holds: no check is known for it. Bits (01, 02) come as
// registers of 0 or 1, one a bit.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "polling/ScanEntry.h"
#include "polling/ScanScheduler.h"

namespace polling {

struct CScanReply {
    EScanOutcome outcome = EScanOutcome::kReply;
    std::vector<std::uint16_t> values;
    std::string why;  // empty for a good reply
};

CScanReply ReadScanReply(const CScanEntry& entry, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> reply);

}  // namespace polling
