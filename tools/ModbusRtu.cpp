#include "tools/ModbusRtu.h"

namespace sim {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

bool HasValidCrc(std::span<const std::uint8_t> frame)
{
    constexpr std::size_t kMinFrame = 4;  // slave, function, two CRC bytes
    if (frame.size() < kMinFrame)
        return false;
    const std::uint16_t crc = Crc16(frame.first(frame.size() - 2));
    // The low byte of the CRC goes first on the line.
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

bool IsForThisSlave(std::span<const std::uint8_t> frame, std::uint8_t slave)
{
    return HasValidCrc(frame) && (frame[0] == slave || frame[0] == kBroadcastId);
}

std::vector<std::uint8_t> MakeExceptionReply(std::span<const std::uint8_t> request,
                                             std::uint8_t code)
{
    std::vector<std::uint8_t> reply = {request[0], std::uint8_t(request[1] | kExceptionBit), code};
    const std::uint16_t crc = Crc16(reply);
    reply.push_back(std::uint8_t(crc & 0xFF));
    reply.push_back(std::uint8_t(crc >> 8));
    return reply;
}

std::optional<std::size_t> RequestLength(std::span<const std::uint8_t> pending)
{
    if (pending.size() < 2)
        return std::nullopt;
    // The byte count of a multiple write sits at a fixed offset; slave, function, the fields
    // before it and the CRC make up the rest.
    const auto withByteCount = [&](std::size_t countOffset) -> std::optional<std::size_t> {
        if (pending.size() <= countOffset)
            return std::nullopt;
        return countOffset + 1 + pending[countOffset] + 2;
    };
    switch (pending[1]) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06:
        return 8;
    case 0x07: case 0x0B: case 0x0C: case 0x11:
        return 4;
    case 0x0F: case 0x10:
        return withByteCount(6);
    case 0x16:
        return 10;
    case 0x17:
        return withByteCount(10);
    default:
        return std::nullopt;
    }
}

}  // namespace sim
