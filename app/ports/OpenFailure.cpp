/*
 * Turns the state of a port that did not open, was lost or was taken over into text for the user.
 * OpenFailureText splits on whether the port is still open: RefusedText names the setting the
 * device refused, while DeviceText examines the path and says what stands in the way. The helpers
 * for permission, holders and a left-over exclusive mode work from the one reason DeviceText
 * found. No state is kept between calls.
 */
#include "app/ports/OpenFailure.h"

#include <QStringList>

#include "app/ports/CodeWord.h"
#include "devices/OpenReason.h"
#include "res/LineWords.h"
#include "serial/SerialPort.h"

namespace {

QString Path(const std::string& path)
{
    return QString::fromStdString(path);
}

// A session gets its groups at login, so a user already in the group is told to log in again and
// not to run usermod a second time.
QString PermissionText(const std::string& path, const devices::COpenReason& reason)
{
    const QString group = QString::fromStdString(reason.m_strGroup);
    if (reason.m_bInGroup) {
        // Both values go into one arg call, which fills them in a single pass, so a %2 inside a
        // path stays text.
        return QString::fromUtf8("没有权限打开 %1：它属于组 %2，你已在该组中，"
                                 "但要注销并重新登录后才生效。")
            .arg(Path(path), group);
    }
    return QString::fromUtf8("没有权限打开 %1：它属于组 %2。执行\n"
                             "sudo usermod -aG %2 $USER\n然后注销并重新登录。")
        .arg(Path(path), group);
}

// Two entries read as "one (pid 812)、two (pid 900)"; an empty list gives an empty string.
QString Programs(const std::vector<devices::CHolder>& processes)
{
    QStringList programs;
    for (const devices::CHolder& process : processes)
        programs << QStringLiteral("%1 (pid %2)").arg(QString::fromStdString(process.m_strName)).arg(process.m_nPid);
    return programs.join(QString::fromUtf8("、"));
}

// The maker of a virtual line keeps it in being; closing it would end the line.
QString MakerText(const devices::COpenReason& reason)
{
    if (reason.m_makers.empty())
        return {};
    return QString::fromUtf8("建立这条虚拟线路的程序是 %1，它不必关闭。").arg(Programs(reason.m_makers));
}

// Holders and makers are listed apart, since only the holders have to close for the port to come
// free.
QString HeldText(const std::string& path, const devices::COpenReason& reason)
{
    return QString::fromUtf8("%1 被其他程序占用：%2。关闭该程序后会自动打开。").arg(Path(path), Programs(reason.m_holders)) +
           MakerText(reason);
}

// In exclusive mode, which only its holder can clear, though no holder is seen. A normal user
// does not see the processes of other users, so the text says what was found, not more.
QString StaleExclusiveText(const std::string& path, const devices::COpenReason& reason)
{
    const QString left = QString::fromUtf8("%1 处于独占状态，却找不到打开它的程序：多半是一个已结束的程序留下的，"
                                           "系统只允许 root 打开它。")
                             .arg(Path(path));
    if (!reason.m_bVirtual)
        return left + QString::fromUtf8("拔下设备再插上即可释放它。");
    const QString maker = reason.m_makers.empty() ? QString() : QString::fromUtf8("（%1）").arg(Programs(reason.m_makers));
    return left + QString::fromUtf8("结束建立这条虚拟线路的程序%1，再重新建立线路，即可释放它。").arg(maker);
}

QString DeviceText(const std::string& path, serial::ETakeResult take)
{
    // The reason is looked up when the text is made, not when the Open failed, so the text tells
    // the state of the path at this moment.
    const devices::COpenReason reason = devices::FindOpenReason(path);
    switch (reason.m_kind) {
    case devices::EOpenReason::kNoDevice:
        return QString::fromUtf8("%1 不存在：这个路径下没有设备。请插上适配器（插上后会自动打开），"
                                 "或在“设备”页为这个 COM 号选择已连接的设备。")
            .arg(Path(path));
    case devices::EOpenReason::kNoHardware:
        return QString::fromUtf8("%1 后面没有串口硬件。").arg(Path(path));
    case devices::EOpenReason::kNotSerial:
        return QString::fromUtf8("%1 不是串口设备。").arg(Path(path));
    case devices::EOpenReason::kNoPermission:
        return PermissionText(path, reason);
    case devices::EOpenReason::kHeld:
        return HeldText(path, reason);
    case devices::EOpenReason::kUnknown:
        break;
    }
    // The result of the Open counts only after the lookup found no reason, so a holder that can be
    // seen is named before a left-over exclusive mode is assumed.
    if (take == serial::ETakeResult::kExclusive)
        return StaleExclusiveText(path, reason);
    return QString::fromUtf8("%1 无法打开。").arg(Path(path));
}

QString RefusedText(const CSerialPort& port)
{
    QString what;
    switch (port.RefusedSetting()) {
    case serial::ESetting::kBaudRate:
        what = QString::fromUtf8("波特率 %1").arg(port.m_nBaudRate);
        break;
    case serial::ESetting::kDataBits:
        what = QString::fromUtf8("数据位 %1").arg(port.m_nByteSize);
        break;
    case serial::ESetting::kParity:
        what = QString::fromUtf8("校验位 %1").arg(CodeWord(res::kParityWords, port.m_nParity));
        break;
    case serial::ESetting::kStopBits:
        // The data bits are named too, because the stop bits a UART accepts can depend on them:
        // 1.5 stop bits commonly go with 5 data bits.
        what = QString::fromUtf8("停止位 %1，数据位 %2")
                   .arg(CodeWord(res::kStopBitsWords, port.m_nStopBits))
                   .arg(port.m_nByteSize);
        break;
    case serial::ESetting::kNone:
        what = QString::fromUtf8("这组线路参数");
        break;
    }
    return QString::fromUtf8("设备 %1 不接受%2。").arg(Path(port.DevicePath()), what);
}

}  // namespace

QString OpenFailureText(const CSerialPort& port)
{
    // A port left open after a failed Open refused its settings; otherwise the path tells.
    return port.IsOpen() ? RefusedText(port) : DeviceText(port.DevicePath(), port.TakeResult());
}

QString DeviceLostText(const std::string& path)
{
    return QString::fromUtf8("设备已断开：%1。插回后会自动重新打开。").arg(Path(path));
}

QString OpenNoteText(const CSerialPort& port)
{
    // One take result has a note; the others give an empty string.
    if (port.TakeResult() != serial::ETakeResult::kTakenFromStale)
        return {};
    return QString::fromUtf8("%1 处于独占状态，却没有其他程序打开它：是一个已结束的程序留下的。已照样打开它。")
        .arg(Path(port.DevicePath()));
}
