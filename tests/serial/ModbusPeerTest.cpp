// The port against a real MODBUS RTU peer: libmodbus serves as slave 1 on one pty, the port
// under test sits on another, and a thread copies bytes between the two masters as a cable
// would.
#include "ModbusPeer.h"
#include "PtyPair.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr int kSlaveId = CModbusServer::kSlaveId;
constexpr uint16_t kRegister0 = 0x1234;

// CRC-16/MODBUS, appended low byte first as the protocol puts it on the line.
Bytes WithCrc(Bytes frame)
{
    uint16_t crc = 0xFFFF;
    for (const unsigned char b : frame) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    frame.push_back(static_cast<unsigned char>(crc & 0xFF));
    frame.push_back(static_cast<unsigned char>(crc >> 8));
    return frame;
}

TEST(ModbusPeer, AnswersAFrameWithAGoodCrcAndIgnoresABadOne)
{
    CPtyPair serverLine, portLine;
    ASSERT_TRUE(serverLine.IsValid() && portLine.IsValid());
    CModbusServer server(serverLine.SlaveName(), {kRegister0});
    ASSERT_TRUE(server.IsServing());
    CCable cable(serverLine.Master(), portLine.Master());
    CSerialPort port(portLine.DevicePaths());
    port.m_nBaudRate = 9600;
    ASSERT_EQ(port.Open(), 1);

    const Bytes request = WithCrc({kSlaveId, 0x03, 0x00, 0x00, 0x00, 0x01});  // read 1 register
    ASSERT_EQ(request, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    Bytes corrupted = request;
    corrupted.back() ^= 0x01;
    const Bytes reply = WithCrc({kSlaveId, 0x03, 0x02, kRegister0 >> 8, kRegister0 & 0xFF});

    struct CCase {
        const char* m_szWhat;
        const Bytes* m_request;
        Bytes m_reply;
    };
    const CCase cases[] = {
        {"good CRC", &request, reply},
        {"bad CRC", &corrupted, {}},
        {"good CRC after a bad one", &request, reply},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szWhat);
        ASSERT_EQ(port.Write(c.m_request->data(), c.m_request->size()), 1);
        const auto wait = c.m_reply.empty() ? 300ms : 2s;
        EXPECT_EQ(DrainPort(port, c.m_reply.empty() ? 1 : c.m_reply.size(), wait), c.m_reply);
    }
}

}  // namespace
