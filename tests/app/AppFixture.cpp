/*
 * Gives the window tests a private port map, with COM1 on a pty, and the means to drive a terminal
 * window: answer its modal dialogs, press its buttons, follow its receive timer and read back the
 * bytes it lists. A modal dialog holds up the call that opens it, so whatever is to answer it must
 * be set up before that call. Waiting here runs the event loop, so the window's timers go on
 * firing meanwhile.
 */
#include "AppFixture.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <QAbstractButton>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/ports/PortMap.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"
#include "framework/ReportList.h"

CAppFixture::CAppFixture()
{
    // The environment belongs to the whole process, so this must be set before a window looks up
    // its profile path.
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

// A window's port may reach the device through a link.
const CSerialPort* CAppFixture::OpenWindowPort(const std::string& device)
{
    // `device` must already be free of links, as only the window's path is resolved. With `error`
    // given, a path that cannot be resolved comes back empty instead of throwing, and so does not
    // match.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        const auto* pDlg = dynamic_cast<const CTerminalDlg*>(pWidget);
        std::error_code error;
        if (pDlg && pDlg->m_port.IsOpen() &&
            std::filesystem::canonical(pDlg->m_port.DevicePath(), error) == device)
            return &pDlg->m_port;
    }
    return nullptr;
}

std::unique_ptr<CTestTerminalDlg> CAppFixture::StartWindow(bool bConfirmSheet,
                                                           std::function<void(QDialog*)> prepareSheet)
{
    auto pDlg = std::make_unique<CTestTerminalDlg>(
        [](int nPort) { return MappedDevicePath(CProfile(ProfilePath()), nPort); });
    pDlg->m_strScanListAsked = m_strScanListAsked;
    // Set up ahead of OnInitDialog, so that a sheet opened there finds its answer waiting.
    AnswerSheet(bConfirmSheet, std::move(prepareSheet));
    pDlg->OnInitDialog();
    pDlg->show();
    return pDlg;
}

bool CAppFixture::WaitFor(const std::function<bool()>& done, int nTimeoutMs)
{
    return QTest::qWaitFor(done, nTimeoutMs);
}

CMessageBoxAnswerer::CMessageBoxAnswerer(int nHoldMs) : m_nHoldMs(nHoldMs)
{
    QObject::connect(&m_poll, &QTimer::timeout, [this] { OnPoll(); });
    m_poll.start(5);
}

void CMessageBoxAnswerer::OnPoll()
{
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box stays up for m_nHoldMs after it is first seen, and each 5 ms poll meets it again;
    // m_pAnswered keeps it from being listed and clicked twice.
    if (!pBox || !pBox->isVisible() || pBox == m_pAnswered)
        return;
    m_pAnswered = pBox;
    m_boxes.push_back({int(pBox->icon()), pBox->text()});
    QAbstractButton* pButton = pBox->button(QMessageBox::Yes);
    // A box must have a Yes or an Ok button, since the click below uses the pointer unchecked.
    if (!pButton)
        pButton = pBox->button(QMessageBox::Ok);
    // With the button as context, the click is dropped if the box is destroyed during the hold.
    QTimer::singleShot(m_nHoldMs, pButton, [pButton] { pButton->click(); });
}

QStringList CMessageBoxAnswerer::Texts() const
{
    QStringList texts;
    for (const CBox& box : m_boxes)
        texts << box.m_strText;
    return texts;
}

QTimer* FindWindowTimer(const QWidget& window, Qt::TimerType type)
{
    for (QTimer* pTimer : window.findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (pTimer->timerType() == type)
            return pTimer;
    }
    return nullptr;
}

Bytes ShownBytes(const CListCtrl& list)
{
    Bytes bytes;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        std::istringstream hex(list.GetItemText(nRow, codec::kColHex));
        unsigned nByte = 0;
        // Reads up to the first token that is not hex: "61 0D" adds 0x61 and 0x0D, an empty cell
        // nothing.
        while (hex >> std::hex >> nByte)
            bytes.push_back(static_cast<unsigned char>(nByte));
    }
    return bytes;
}

std::string SavedFile(std::uint32_t nAddress, const Bytes& bytes)
{
    std::string file;
    // Whole rows only: 40 bytes give two rows, and the last 8 are left out.
    for (std::size_t nRow = 0; nRow < bytes.size() / 16; ++nRow, nAddress += 16) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X ", nAddress);
        file += text;
        const unsigned char* pRow = bytes.data() + 16 * nRow;
        for (int i = 0; i < 16; ++i) {
            std::snprintf(text, sizeof text, " %02X", pRow[i]);
            file += text;
        }
        file += "  ";
        for (int i = 0; i < 16; ++i) {
            // A line feed gains a carriage return, so its row is one character longer. Only a zero
            // byte turns into a dot; other control bytes go in as they are.
            if (pRow[i] == '\n')
                file += '\r';
            file += pRow[i] == 0 ? '.' : char(pRow[i]);
        }
        file += "\r\n";
    }
    return file;
}

// An id that is not a button is passed over silently, and a disabled button ignores the click. The
// handlers run before this returns.
void Click(const CDialog& dlg, int id)
{
    if (auto* pButton = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)))
        pButton->click();
}

void AnswerSheet(bool bConfirm, std::function<void(QDialog*)> look)
{
    WhenModal<CPropertySheet>([bConfirm, look = std::move(look)](CPropertySheet* pSheet) {
        if (look)
            look(pSheet);
        // Through QDialog, as the sheet's own buttons reach them.
        QDialog* pDialog = pSheet;
        if (bConfirm)
            pDialog->accept();
        else
            pDialog->reject();
    });
}

void RunReceiveTick(CTestTerminalDlg& dlg)
{
    dlg.OnTimer(CTerminalDlg::kRecvTimer);
}

CNextTick NextReceiveTick(CTestTerminalDlg& dlg)
{
    CNextTick tick;
    QTimer* pTimer = FindWindowTimer(dlg, Qt::CoarseTimer);
    if (!pTimer || !CAppFixture::WaitFor([&] { return pTimer->isActive(); }))
        return tick;
    tick.m_nDueInMs = pTimer->remainingTime();
    // Being the context of the connection below, the loop cuts it on return, before the captured
    // `tick` is gone. If no tick comes within 3 s, m_shown stays as it was made.
    QEventLoop loop;
    // Connected after the window's own handler, so it sees what that tick showed.
    QObject::connect(pTimer, &QTimer::timeout, &loop, [&] {
        tick.m_shown = ShownBytes(*dlg.m_listRecv);
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return tick;
}

bool WaitForReceiveRest(CTestTerminalDlg& dlg)
{
    return CAppFixture::WaitFor([&] { return !dlg.IsTimerRunning(CTerminalDlg::kRecvTimer); });
}

// The key must be present, below the first line, and its line must end in a newline. In
// "[PORTS]\nCOM1=a\n" the search finds the newline at 7, so the line runs from 8 to 14 and its 6
// characters are replaced. Searching with the newline keeps the key from matching inside a line.
QByteArray ReplacedLine(QByteArray text, int nCom, const QByteArray& value)
{
    const QByteArray key = "COM" + QByteArray::number(nCom) + "=";
    const qsizetype nStart = text.indexOf("\n" + key) + 1;
    const qsizetype nEnd = text.indexOf('\n', nStart);
    return text.replace(nStart, nEnd - nStart, key + value);
}
