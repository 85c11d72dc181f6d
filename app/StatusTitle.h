#pragma once
// The main window's caption after the port settings were confirmed.
#include <span>
#include <string>

#include <QString>

class CSerialPort;

// The word of a parity or stop-bits code from its list (res/LineWords.h). The sheet keeps both
// codes within their lists; anything else shows no word rather than a stray one.
QString CodeWord(std::span<const char* const> words, int nCode);

// "COM%d 波特率:%d 数据位:%d 停止位:%s 校验位:%s" for an opened port, in code-page bytes.
std::string StatusTitle(const CSerialPort& port);
// The caption when the port could not be opened.
std::string OpenFailedTitle();
