#pragma once
// A real MODBUS RTU peer for the tests: libmodbus serving as slave 1 on a pty of its own, and
// a cable thread that links that pty to the line under test, as a null-modem cable would.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <modbus/modbus.h>

// Copies bytes both ways between two pty masters until destruction.
class CCable {
public:
    CCable(int a, int b);
    ~CCable();

private:
    void Run(int a, int b);

    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Slave `kSlaveId` with the given holding registers (from address 0), served until destruction.
class CModbusServer {
public:
    static constexpr int kSlaveId = 1;

    CModbusServer(const std::string& device, const std::vector<std::uint16_t>& registers);
    ~CModbusServer();
    CModbusServer(const CModbusServer&) = delete;
    CModbusServer& operator=(const CModbusServer&) = delete;

    bool IsServing() const { return m_bServing; }

private:
    void Serve();

    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    bool m_bServing = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
