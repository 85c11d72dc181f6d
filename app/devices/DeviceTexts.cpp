/*
 * Turns errno values, latency timer readings and flags into the Chinese phrases shown to the user.
 * DriverAnswerText chooses the wording by errno and, except for 0 and EBADF, ends it with the
 * errno's name in brackets, built by ErrnoName.
 */
#include "app/devices/DeviceTexts.h"

#include <cerrno>
#include <cstring>

#include "linelog/FrameGap.h"

namespace {

QString ErrnoName(int nErrno)
{
    // Gives null for a number glibc has no name for; the bare number is shown then.
    const char* name = strerrorname_np(nErrno);
    return name ? QString::fromLatin1(name) : QString::number(nErrno);
}

// A Latin word after Chinese text gets a space before it: "不支持 RS-485 设置", "不支持低延迟设置".
QString After(const char* prefix, const QString& what)
{
    const bool bLatin = !what.isEmpty() && what.front().unicode() < 0x80;
    return QString::fromUtf8(prefix) + (bLatin ? QStringLiteral(" ") : QString()) + what;
}

}  // namespace

QString DriverAnswerText(const QString& what, int nErrno)
{
    if (nErrno == 0)
        return {};
    const QString code = QStringLiteral(" (") + ErrnoName(nErrno) + QStringLiteral(")");
    switch (nErrno) {
    case ENOTTY:
    case EOPNOTSUPP:
        return After("此驱动不支持", what) + code;
    case EPERM:
    case EACCES:
        return After("驱动拒绝了", what) + QString::fromUtf8("：没有权限") + code;
    case EINVAL:
        return After("驱动拒绝了", what) + QString::fromUtf8("：它不接受这些值") + code;
    // Not worded as a refusal: the value is read once the device is open, so no code is added.
    case EBADF:
        return QString::fromUtf8("设备未打开，") + what + QString::fromUtf8("在打开时读出");
    default:
        return After("驱动拒绝了", what) + QString::fromUtf8("：") +
               QString::fromLocal8Bit(std::strerror(nErrno)) + code;
    }
}

QString LatencyText(int nTimerMs)
{
    if (nTimerMs <= 0)
        return QString::fromUtf8("没有延迟定时器（内置 UART、虚拟终端或驱动不提供）");
    // The margin is in nanoseconds and is cut to whole milliseconds before it is added.
    const long long nGapMs = nTimerMs + linelog::kLatencyMarginNs / 1'000'000;
    return QString::fromUtf8("%1 ms，帧间隔至少 %2 ms").arg(nTimerMs).arg(nGapMs);
}

QString YesNo(bool b)
{
    return b ? QString::fromUtf8("是") : QString::fromUtf8("否");
}
