#include "AppFixture.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/PortMap.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"

CAppFixture::CAppFixture()
{
    qputenv("XDG_CONFIG_HOME", m_configDir.path().toLocal8Bit());
    QFile ini(m_configDir.filePath(QStringLiteral("parvolin.INI")));
    if (ini.open(QIODevice::WriteOnly)) {
        std::string text = "[PORTS]\nCOM1=" + m_pty.SlaveName() + "\nCOM2=" +
                           m_configDir.path().toStdString() + "/missing-tty\n";
        // The other ports lead nowhere, so that no choice in the sheet reaches a real device.
        for (int n = 3; n <= 16; ++n)
            text += "COM" + std::to_string(n) + "=" + m_configDir.path().toStdString() +
                    "/missing-tty" + std::to_string(n) + "\n";
        ini.write(text.data(), qint64(text.size()));
    }
}

std::unique_ptr<CTestTerminalDlg> CAppFixture::StartWindow(bool bConfirmSheet,
                                                           std::function<void(QDialog*)> prepareSheet)
{
    auto pDlg = std::make_unique<CTestTerminalDlg>(
        [](int nPort) { return MappedDevicePath(CProfile(ProfilePath()), nPort); });
    WhenModal<CPropertySheet>([bConfirmSheet, prepareSheet](CPropertySheet* pSheet) {
        if (prepareSheet)
            prepareSheet(pSheet);
        // Through QDialog, as the sheet's own buttons reach them.
        QDialog* pDialog = pSheet;
        if (bConfirmSheet)
            pDialog->accept();
        else
            pDialog->reject();
    });
    pDlg->OnInitDialog();
    pDlg->show();
    return pDlg;
}

bool CAppFixture::WaitFor(const std::function<bool()>& done, int nTimeoutMs)
{
    return QTest::qWaitFor(done, nTimeoutMs);
}
