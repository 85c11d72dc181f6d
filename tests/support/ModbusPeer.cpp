/*
 * Two background threads act as the far end of a line: one copies bytes between two descriptors,
 * the other answers requests from a register map. Both wait with a short timeout so that they see
 * their stop flag, which the destructors set before joining.
 */
#include "ModbusPeer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

// The flag is declared before the thread, so it is initialised before Run() first reads it.
CCable::CCable(int a, int b) : m_thread([this, a, b] { Run(a, b); }) {}

CCable::~CCable()
{
    m_bStop = true;
    m_thread.join();
}

void CCable::Run(int a, int b)
{
    pollfd ends[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (!m_bStop) {
        if (poll(ends, 2, 10) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(ends[i].revents & POLLIN))
                continue;
            unsigned char buf[256];
            const ssize_t n = read(ends[i].fd, buf, sizeof buf);
            // Index 1 - i is the opposite end. A short or failed write ends the copying in both
            // directions.
            if (n > 0 && write(ends[1 - i].fd, buf, std::size_t(n)) != n)
                return;
        }
    }
}

CModbusServer::CModbusServer(const std::string& device, const std::vector<std::uint16_t>& registers)
    : m_ctx(modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1)),
      m_map(modbus_mapping_new(0, 0, int(registers.size()), 0))
{
    if (!m_ctx || !m_map || modbus_set_slave(m_ctx, kSlaveId) != 0 || modbus_connect(m_ctx) != 0)
        return;
    std::copy(registers.begin(), registers.end(), m_map->tab_registers);
    // Wakes the server now and then, so that it notices when to stop.
    modbus_set_indication_timeout(m_ctx, 0, 20000);
    m_bServing = true;
    m_thread = std::thread([this] { Serve(); });
}

CModbusServer::~CModbusServer()
{
    // Serve() uses the context and the map, so it must have ended before either is freed.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    modbus_mapping_free(m_map);
}

void CModbusServer::Serve()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_bStop) {
        const int length = modbus_receive(m_ctx, query);
        if (length > 0)
            modbus_reply(m_ctx, query, length, m_map);
    }
}
