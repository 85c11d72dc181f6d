#pragma once
// MODBUS RTU framing as the simulated controller sees it on the line: the CRC that closes a
// frame, and the length of a request that can be known from its first bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

inline constexpr std::uint8_t kSlaveId = 1;
inline constexpr std::uint8_t kBroadcastId = 0;
// Set in the function code of an exception reply.
inline constexpr std::uint8_t kExceptionBit = 0x80;

// CRC-16/MODBUS register after `bytes` (start 0xFFFF, polynomial 0xA001, no final XOR).
//   "123456789" --> 0x4B37        01 03 00 00 00 01 --> 0x0A84 (sent as 84 0A)
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// True when the frame is at least slave, function and CRC, and its last two bytes are the
// CRC of the rest, low byte first as it goes on the line.
bool HasValidCrc(std::span<const std::uint8_t> frame);

// True for a frame with a valid CRC addressed to this controller's slave id or to all slaves
// (broadcast, which is carried out without a reply).
bool IsForThisSlave(std::span<const std::uint8_t> frame, std::uint8_t slave = kSlaveId);

// The exception reply to `request` (slave and function at least): slave, function with its
// high bit set, `code`, CRC.
//   01 03 ..., code 2   --> 01 83 02 C0 F1
std::vector<std::uint8_t> MakeExceptionReply(std::span<const std::uint8_t> request,
                                             std::uint8_t code);

// Length of the request that `pending` starts with, CRC included, once the bytes seen so far
// tell it: fixed for most read and write functions, from the byte count for the multiple
// writes. No result for a function whose length only the silence after it can show.
std::optional<std::size_t> RequestLength(std::span<const std::uint8_t> pending);

}  // namespace sim
