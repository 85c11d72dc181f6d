// The port against a real MODBUS RTU peer: libmodbus serves as slave 1 on one pty, the port
// under test sits on another, and a thread copies bytes between the two masters as a cable
// would.
#include "PtyPair.h"
#include "serial/SerialPort.h"

#include <modbus/modbus.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kSlaveId = 1;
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

class CCable {
public:
    CCable(int a, int b) : m_thread([this, a, b] { Run(a, b); }) {}
    ~CCable()
    {
        m_bStop = true;
        m_thread.join();
    }

private:
    void Run(int a, int b)
    {
        pollfd ends[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        while (!m_bStop) {
            if (poll(ends, 2, 10) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(ends[i].revents & POLLIN)) continue;
                unsigned char buf[256];
                const ssize_t n = read(ends[i].fd, buf, sizeof buf);
                if (n > 0 && write(ends[1 - i].fd, buf, n) != n) return;
            }
        }
    }

    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

class CModbusServer {
public:
    explicit CModbusServer(const std::string& device)
        : m_ctx(modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1)),
          m_map(modbus_mapping_new(0, 0, 1, 0))
    {
        if (!m_ctx || !m_map || modbus_set_slave(m_ctx, kSlaveId) != 0 || modbus_connect(m_ctx) != 0) {
            return;
        }
        m_map->tab_registers[0] = kRegister0;
        // Wakes the server now and then, so that it notices when to stop.
        modbus_set_indication_timeout(m_ctx, 0, 20000);
        m_bServing = true;
        m_thread = std::thread([this] { Serve(); });
    }
    ~CModbusServer()
    {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        modbus_mapping_free(m_map);
    }
    bool IsServing() const { return m_bServing; }

private:
    void Serve()
    {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!m_bStop) {
            const int length = modbus_receive(m_ctx, query);
            if (length > 0) modbus_reply(m_ctx, query, length, m_map);
        }
    }

    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    bool m_bServing = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

TEST(ModbusPeer, AnswersAFrameWithAGoodCrcAndIgnoresABadOne)
{
    CPtyPair serverLine, portLine;
    ASSERT_TRUE(serverLine.IsValid() && portLine.IsValid());
    CModbusServer server(serverLine.SlaveName());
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
