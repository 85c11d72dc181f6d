/*
 * Words the reason for a failed open. OpenFailureText splits on whether the port is still open: if
 * so, the device refused a setting and RefusedText names it; if not, DeviceText examines the path
 * and picks the wording. That examination runs when the text is requested, so it describes the
 * device as it is then, which may differ from the moment of the failure.
 */
#include "app/OpenFailure.h"

#include <QStringList>

#include "app/StatusTitle.h"
#include "devices/OpenReason.h"
#include "res/LineWords.h"
#include "serial/SerialPort.h"

namespace {

QString Path(const std::string& path)
{
    return QString::fromStdString(path);
}

// A user who is already in the group gets no usermod command, because only the new login is still
// lacking.
QString PermissionText(const std::string& path, const devices::COpenReason& reason)
{
    const QString group = QString::fromStdString(reason.m_strGroup);
    if (reason.m_bInGroup) {
        return QString::fromUtf8("没有权限 (no permission) 打开 %1：它属于组 %2，你已在该组中，"
                                 "但要注销并重新登录 (a new login) 后才生效。")
            .arg(Path(path), group);
    }
    // The group fills both places marked %2. Passing the two strings in one arg() call replaces
    // them in a single pass, so a percent sign in the path is not taken for a placeholder.
    return QString::fromUtf8("没有权限 (no permission) 打开 %1：它属于组 %2。执行\n"
                             "sudo usermod -aG %2 $USER\n然后注销并重新登录 (a new login is needed)。")
        .arg(Path(path), group);
}

// Lists each holder as its name and "(pid 1234)", joined by the Chinese enumeration comma.
QString HeldText(const std::string& path, const devices::COpenReason& reason)
{
    QStringList programs;
    for (const devices::CHolder& holder : reason.m_holders)
        programs << QStringLiteral("%1 (pid %2)").arg(QString::fromStdString(holder.m_strName)).arg(holder.m_nPid);
    return QString::fromUtf8("%1 被其他程序占用 (held by another program)：%2。关闭该程序后再试。")
        .arg(Path(path), programs.join(QString::fromUtf8("、")));
}

QString DeviceText(const std::string& path)
{
    const devices::COpenReason reason = devices::FindOpenReason(path);
    switch (reason.m_kind) {
    case devices::EOpenReason::kNoDevice:
        return QString::fromUtf8("%1 不存在：没有设备 (no device at that path)。请插上适配器，"
                                 "或在“设备”页为这个 COM 号选择已连接的设备。")
            .arg(Path(path));
    case devices::EOpenReason::kNoHardware:
        return QString::fromUtf8("%1 后面没有串口硬件 (no UART hardware behind it)。").arg(Path(path));
    case devices::EOpenReason::kNotSerial:
        return QString::fromUtf8("%1 不是串口设备 (not a serial device)。").arg(Path(path));
    case devices::EOpenReason::kNoPermission:
        return PermissionText(path, reason);
    case devices::EOpenReason::kHeld:
        return HeldText(path, reason);
    // Leaves the switch for the general wording below. With no default label, a compiler can warn
    // when a new reason has no case.
    case devices::EOpenReason::kUnknown:
        break;
    }
    return QString::fromUtf8("%1 无法打开 (could not be opened)。").arg(Path(path));
}

QString RefusedText(const CSerialPort& port)
{
    QString what;
    switch (port.RefusedSetting()) {
    case serial::ESetting::kBaudRate:
        what = QString::fromUtf8("波特率 (baud rate) %1").arg(port.m_nBaudRate);
        break;
    case serial::ESetting::kDataBits:
        what = QString::fromUtf8("数据位 (data bits) %1").arg(port.m_nByteSize);
        break;
    case serial::ESetting::kParity:
        what = QString::fromUtf8("校验位 (parity) %1").arg(CodeWord(res::kParityWords, port.m_nParity));
        break;
    // Names the data bits too, since hardware may accept a stop-bit length with one character size
    // and not with another.
    case serial::ESetting::kStopBits:
        what = QString::fromUtf8("停止位 (stop bits) %1，数据位 %2")
                   .arg(CodeWord(res::kStopBitsWords, port.m_nStopBits))
                   .arg(port.m_nByteSize);
        break;
    // The port is open but no single setting was singled out, so the text speaks of the settings
    // as a whole.
    case serial::ESetting::kNone:
        what = QString::fromUtf8("这组线路参数 (these line settings)");
        break;
    }
    return QString::fromUtf8("设备 %1 不接受 (the device refused) %2。").arg(Path(port.DevicePath()), what);
}

}  // namespace

QString OpenFailureText(const CSerialPort& port)
{
    // A port left open after a failed Open refused its settings; otherwise the path tells.
    return port.IsOpen() ? RefusedText(port) : DeviceText(port.DevicePath());
}

// The promise of reopening rests on CPortWatch, which keeps looking for the path after a loss.
QString DeviceLostText(const std::string& path)
{
    return QString::fromUtf8("设备已断开 (the device went away)：%1。插回后会自动重新打开 (reopened by itself)。")
        .arg(Path(path));
}
