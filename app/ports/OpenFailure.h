#pragma once
// Why the port is not open, in plain words: what was found at its path, who holds it, what
// the device refused. Shown on the COM button's tooltip, the failed port's item and the
// device page, while the caption says "COM口初始化失败".
#include <string>

#include <QString>

class CSerialPort;

// After an Open that returned 0.
QString OpenFailureText(const CSerialPort& port);

// The open port's device went away (pulled, or its far end closed).
QString DeviceLostText(const std::string& path);

// After an Open that returned 1: what the user should know of how the device was taken, or
// empty.
QString OpenNoteText(const CSerialPort& port);
