#pragma once
// One entry of a scan list: what the master asks for, and how often. A plain record; the
// request it makes is built in ScanRequest.h, its schedule kept in ScanScheduler.h.
#include <string>

#include "polling/RegisterFormat.h"

namespace polling {

enum class EScanProtocol { kModbusRtu, kHostLink, kRawText };

struct CScanEntry {
    EScanProtocol protocol = EScanProtocol::kModbusRtu;
    int slave = 1;              // MODBUS slave 1-247, or Host Link unit 0-31
    int function = 0x03;        // MODBUS function code; unused for the other protocols
    std::string header = "RD";  // Host Link header (RR RL RH RC RG RD RJ, WR WL WH WC WD WJ)
    int start = 0;              // first address, 0-based as on the line
    int count = 1;              // registers, coils or words
    int periodMs = 1000;
    bool enabled = true;
    std::string rawText;        // raw text entries: send text with its check, as typed
    EValueFormat format = EValueFormat::kUnsigned;  // how the register table shows the values
    EWordOrder order = EWordOrder::kAbcd;
};

}  // namespace polling
