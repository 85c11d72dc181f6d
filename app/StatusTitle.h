#pragma once
// The main window's caption after the port settings were confirmed.
#include <string>

class CSerialPort;

// "COM%d 波特率:%d 数据位:%d 停止位:%s 校验位:%s" for an opened port, in code-page bytes.
std::string StatusTitle(const CSerialPort& port);
// The caption when the port could not be opened.
std::string OpenFailedTitle();
