// End to end: a MODBUS request typed into the window, its CRC added with the Add button, sent
// to a libmodbus RTU server (slave 1) on a pty of its own, which a cable thread links to the
// window's pty; the reply shows as a row of the receive view.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "AppFixture.h"
#include "ModbusPeer.h"
#include "codec/CheckValue.h"
#include "framework/Controls.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

const std::vector<std::uint16_t> kRegisters = {0x1234, 0xABCD};

}  // namespace

class CModbusEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void requestWithAddedCrcGetsItsReplyShown()
    {
        CAppFixture fixture;
        CPtyPair serverLine;
        QVERIFY(serverLine.IsValid());
        CModbusServer server(serverLine.SlaveName(), kRegisters);
        QVERIFY(server.IsServing());
        CCable cable(serverLine.Master(), fixture.m_pty.Master());
        auto pDlg = fixture.StartWindow();

        // Read two holding registers from 0.
        QTest::keyClicks(pDlg->m_editSend, R"(\01\03\00\00\00\02)");
        pDlg->m_cboCheck->setCurrentIndex(codec::kModbusCrc);
        Click(*pDlg, res::IDC_ADD_CHECK);
        QCOMPARE(controls::GetWindowText(pDlg->m_editSend), std::string(R"(\01\03\00\00\00\02\C4\0B)"));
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
