// End to end: a MODBUS request typed into the window, its CRC added with the Add button, sent
// to a libmodbus RTU server (slave 1) on a pty of its own, which a cable thread links to the
// window's pty; the reply shows as a row of the receive view.
#include <atomic>
#include <thread>

#include <modbus/modbus.h>
#include <poll.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "AppFixture.h"
#include "codec/CheckValue.h"
#include "framework/Controls.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kSlaveId = 1;
constexpr uint16_t kRegisters[] = {0x1234, 0xABCD};

// Copies bytes both ways between two pty masters, as a null-modem cable would.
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
            if (poll(ends, 2, 10) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(ends[i].revents & POLLIN))
                    continue;
                unsigned char buf[256];
                const ssize_t n = read(ends[i].fd, buf, sizeof buf);
                if (n > 0 && write(ends[1 - i].fd, buf, std::size_t(n)) != n)
                    return;
            }
        }
    }

    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Slave 1 with two holding registers, served until destruction.
class CModbusServer {
public:
    explicit CModbusServer(const std::string& device)
        : m_ctx(modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1)),
          m_map(modbus_mapping_new(0, 0, 2, 0))
    {
        if (!m_ctx || !m_map || modbus_set_slave(m_ctx, kSlaveId) != 0 ||
            modbus_connect(m_ctx) != 0)
            return;
        std::copy(std::begin(kRegisters), std::end(kRegisters), m_map->tab_registers);
        // Wakes the server now and then, so that it notices when to stop.
        modbus_set_indication_timeout(m_ctx, 0, 20000);
        m_bServing = true;
        m_thread = std::thread([this] { Serve(); });
    }
    ~CModbusServer()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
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
            if (length > 0)
                modbus_reply(m_ctx, query, length, m_map);
        }
    }

    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    bool m_bServing = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace

class CModbusEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void requestWithAddedCrcGetsItsReplyShown()
    {
        CAppFixture fixture;
        CPtyPair serverLine;
        QVERIFY(serverLine.IsValid());
        CModbusServer server(serverLine.SlaveName());
        QVERIFY(server.IsServing());
        CCable cable(serverLine.Master(), fixture.m_pty.Master());
        auto pDlg = fixture.StartWindow();

        // Read two holding registers from 0.
        QTest::keyClicks(pDlg->m_editSend, R"(\01\03\00\00\00\02)");
        pDlg->m_cboCheck->setCurrentIndex(codec::kModbusCrc);
        Click(*pDlg, res::IDC_ADD_CHECK);
        QCOMPARE(::GetWindowText(pDlg->m_editSend), std::string(R"(\01\03\00\00\00\02\C4\0B)"));
        Click(*pDlg, res::IDC_SEND);

        // 01 03, four data bytes, then the CRC, low byte first.
        QVERIFY(CAppFixture::WaitFor(
            [&] { return pDlg->m_editRecvCount->text() == QStringLiteral("9"); }));
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1);
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 0), std::string("00000000 "));
        QCOMPARE(pDlg->m_listRecv->GetItemText(0, 1),
                 " 01 03 04 12 34 AB CD 00 20" + std::string(7, ' '));
    }
};

QTEST_MAIN(CModbusEndToEndTest)
#include "ModbusEndToEndTest.moc"
