#pragma once
// The tap without a window: its two sides (a COM number or a device path each), the line
// settings both take, and the files it records to (none when empty).
#include <string>

struct CTapAsk {
    std::string m_strA;
    std::string m_strB;
    int m_nBaudRate = 9600;
    int m_nByteSize = 8;
    int m_nParity = 0;    // serial::EParity
    int m_nStopBits = 0;  // serial::EStopBits
    int m_bXonXoff = 0;
    int m_bRtsCts = 0;
    int m_bDtrDsr = 0;
    std::string m_strCsv;
    std::string m_strPcap;
};
