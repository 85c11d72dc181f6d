/*
 * Each caption is put together as Unicode text and turned into code-page bytes only as the last
 * step.
 */
#include "app/StatusTitle.h"

#include <QString>

#include "app/AppTexts.h"
#include "app/ports/CodeWord.h"
#include "framework/CodePage.h"
#include "res/LineWords.h"
#include "serial/SerialPort.h"

std::string StatusTitle(const CSerialPort& port)
{
    // m_nPort counts from 0, so index 2 is shown as COM3; stop bits and parity are codes, shown as
    // words from their tables.
    const QString title = QString::fromUtf8("COM%1 波特率:%2 数据位:%3 停止位:%4 校验位:%5")
                              .arg(port.m_nPort + 1)
                              .arg(port.m_nBaudRate)
                              .arg(port.m_nByteSize)
                              .arg(CodeWord(res::kStopBitsWords, port.m_nStopBits))
                              .arg(CodeWord(res::kParityWords, port.m_nParity));
    return ToCodePage(title);
}

std::string OpenFailedTitle()
{
    return texts::Gbk(texts::kOpenFailed);
}
