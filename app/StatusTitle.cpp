#include "app/StatusTitle.h"

#include <QString>

#include "app/AppTexts.h"
#include "framework/CodePage.h"
#include "serial/SerialPort.h"

namespace {

const char* const kStopBitsTexts[] = {"1位", "1.5位", "2位"};
const char* const kParityTexts[] = {"无校验", "奇校验", "偶校验"};

// The sheet keeps both indices within 0-2; anything else shows no word rather than a stray one.
const char* IndexText(const char* const (&names)[3], int nIndex)
{
    return nIndex >= 0 && nIndex < 3 ? names[nIndex] : "";
}

}  // namespace

std::string StatusTitle(const CSerialPort& port)
{
    const QString title = QString::fromUtf8("COM%1 波特率:%2 数据位:%3 停止位:%4 校验位:%5")
                              .arg(port.m_nPort + 1)
                              .arg(port.m_nBaudRate)
                              .arg(port.m_nByteSize)
                              .arg(QString::fromUtf8(IndexText(kStopBitsTexts, port.m_nStopBits)))
                              .arg(QString::fromUtf8(IndexText(kParityTexts, port.m_nParity)));
    return ToCodePage(title);
}

std::string OpenFailedTitle()
{
    return texts::Gbk(texts::kOpenFailed);
}
