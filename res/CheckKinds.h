#pragma once
// The entries of the check-kind list (combo 1029) in index order; the window adds them at
// start-up, and the index is the kind that the check-value computation takes.

namespace res {

constexpr const char* kCheckKindTexts[10] = {
    "MODBUS CRC",
    "16进制(99->FF)",
    "16进制(99->HHLL)",
    "16进制(99->LLHH)",
    "IEEE 浮点数(16位MODBUS)",
    "FCS(omron PLC)",
    "一字节累加和(含第一个字节)ASCII",
    "一字节累加和(不含第一个字节)ASCII",
    "一字节累加和(含第一个字节)二进制",
    "一字节累加和(不含第一个字节)二进制",
};

}  // namespace res
