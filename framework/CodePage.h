#pragma once
// The conversion between the system's text (code page 936 bytes in a std::string) and the
// QString that widgets show. It happens only where a widget is read or written.
#include <string>

#include <QString>

// Bytes that form no character (a lone lead byte, an invalid pair) show as U+FFFD; the bytes
// themselves stay wherever the caller keeps them.
QString FromCodePage(const std::string& bytes);

// A character that code page 936 cannot hold becomes '?' (0x3F), one per character.
std::string ToCodePage(const QString& text);
