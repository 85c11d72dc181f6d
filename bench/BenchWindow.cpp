#include "BenchWindow.h"

#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include "app/PortMap.h"
#include "codec/RecvRows.h"
#include "framework/Profile.h"
#include "framework/ReportList.h"

namespace bench {

namespace {

constexpr int kLastPort = 16;

bool WriteConfig(const QTemporaryDir& dir, const std::string& slave)
{
    std::string text = "[PORTS]\nCOM1=" + slave + "\n";
    for (int nPort = 2; nPort <= kLastPort; ++nPort)
        text += "COM" + std::to_string(nPort) + "=" + dir.path().toStdString() + "/missing-tty\n";
    QFile ini(dir.filePath(QStringLiteral("parvolin.INI")));
    return ini.open(QIODevice::WriteOnly) && ini.write(text.data(), qint64(text.size())) == qint64(text.size());
}

}  // namespace

void WhenModal(std::function<void(QDialog*)> answer)
{
    auto* pPoll = new QTimer;
    QObject::connect(pPoll, &QTimer::timeout, [pPoll, answer] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible())
            return;
        pPoll->stop();
        pPoll->deleteLater();
        answer(pDialog);
    });
    pPoll->start(5);
}

std::unique_ptr<CBenchWindow> StartBenchWindow()
{
    auto pWindow = std::make_unique<CBenchWindow>();
    if (!pWindow->m_pty.IsValid() || !WriteConfig(pWindow->m_configDir, pWindow->m_pty.SlaveName())) {
        std::fprintf(stderr, "bench: no pseudo-terminal or no configuration directory\n");
        return nullptr;
    }
    qputenv("XDG_CONFIG_HOME", pWindow->m_configDir.path().toLocal8Bit());
    pWindow->m_pDlg = std::make_unique<CBenchTerminalDlg>(
        [](int nPort) { return MappedDevicePath(CProfile(ProfilePath()), nPort); });
    // The sheet's OK, as its own button reaches it.
    WhenModal([](QDialog* pSheet) { pSheet->accept(); });
    pWindow->m_pDlg->OnInitDialog();
    pWindow->m_pDlg->show();
    if (!pWindow->m_pDlg->m_port.IsOpen()) {
        std::fprintf(stderr, "bench: COM1 did not open on %s\n", pWindow->m_pty.SlaveName().c_str());
        return nullptr;
    }
    return pWindow;
}

std::int64_t ViewTotal(const CTerminalDlg& dlg)
{
    const int nRows = dlg.m_listRecv->GetItemCount();
    if (nRows == 0)
        return 0;
    const std::string address = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColAddress);
    const std::string hex = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColHex);
    // A row of n bytes has a hex text of 3n + (16 - n) characters.
    const auto nRowBytes = static_cast<std::int64_t>((hex.size() - codec::kRowBytes) / 2);
    return std::stoll(address, nullptr, 16) + nRowBytes;
}

std::string LastRowBytes(const CTerminalDlg& dlg)
{
    const int nRows = dlg.m_listRecv->GetItemCount();
    std::string bytes;
    if (nRows == 0)
        return bytes;
    const std::string hex = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColHex);
    for (std::size_t i = 0; i + 3 <= hex.size() && hex[i] == ' ' && hex[i + 1] != ' '; i += 3)
        bytes += static_cast<char>(std::stoi(hex.substr(i + 1, 2), nullptr, 16));
    return bytes;
}

}  // namespace bench
