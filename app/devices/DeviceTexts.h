#pragma once
// What the device window says about a driver's answer, in plain words.
#include <string>

#include <QString>

// "此驱动不支持 RS-485 设置 (ENOTTY)" for ENOTTY; a refusal with its reason for any other errno;
// empty for 0. `what` names the setting: "RS-485 设置", "低延迟设置".
QString DriverAnswerText(const QString& what, int nErrno);

// "16 ms，帧间隔至少 18 ms", or that the device has no latency timer.
QString LatencyText(int nTimerMs);

// "是" or "否".
QString YesNo(bool b);
