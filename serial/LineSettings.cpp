#include "serial/LineSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

namespace serial {

namespace {

struct CRateCode {
    unsigned m_nRate;
    speed_t m_speed;
};

constexpr CRateCode kRateCodes[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// The record's speed for a custom rate, which the rate by number replaces as the record is
// applied: any real one will do, but never B0, which would hang up the line.
constexpr speed_t kCustomRateStandIn = B38400;

constexpr int kLowByte = 0xFF;

std::optional<tcflag_t> DataBitsFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
    }
}

std::optional<tcflag_t> ParityFlags(int parity)
{
    switch (static_cast<EParity>(parity)) {
    case EParity::kNone: return tcflag_t{0};
    case EParity::kOdd: return tcflag_t{PARENB | PARODD};
    case EParity::kEven: return tcflag_t{PARENB};
    default: return std::nullopt;
    }
}

// One and a half stop bits exist only with 5 data bits, two only with 6-8; the UART sends
// either for CSTOPB, depending on the data bits.
std::optional<tcflag_t> StopBitsFlag(int stopBits, int dataBits)
{
    const auto code = static_cast<EStopBits>(stopBits);
    if (code == EStopBits::kOne) return tcflag_t{0};
    if (code == EStopBits::kOneAndHalf && dataBits == 5) return tcflag_t{CSTOPB};
    if (code == EStopBits::kTwo && dataBits != 5) return tcflag_t{CSTOPB};
    return std::nullopt;
}

std::atomic<bool> g_bMarkErrors{true};

// Raw bytes: nothing translated, dropped or replaced. With the marking, parity is checked and
// the driver marks each byte that came with a parity or framing error, and each break, in the
// byte stream (PARMRK, doubling a real FF), for the reader to undo; nothing is dropped or turned
// into a signal. Without it a byte with an error arrives as it came, unmarked.
void MakeRaw(termios& t)
{
    cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK | IGNBRK | BRKINT | IUCLC);
    if (g_bMarkErrors) t.c_iflag |= INPCK | PARMRK;
    t.c_cflag &= ~(CRTSCTS | CMSPAR | CSTOPB | PARODD);
    t.c_cflag |= CLOCAL | CREAD;
}

bool SetFrame(CLineConfig& config, const CPortSettings& settings)
{
    const int dataBits = settings.m_nByteSize & kLowByte;
    const auto size = DataBitsFlag(dataBits);
    const auto parity = ParityFlags(settings.m_nParity & kLowByte);
    const auto stop = StopBitsFlag(settings.m_nStopBits & kLowByte, dataBits);
    if (!size || !parity || !stop) return false;
    config.m_termios.c_cflag &= ~CSIZE;
    config.m_termios.c_cflag |= *size | *parity | *stop;
    config.m_nBitsPerChar = 1 + dataBits + (*parity ? 1 : 0) + (*stop ? 2 : 1);
    return true;
}

bool SetRate(CLineConfig& config, int baudRate)
{
    if (baudRate <= 0) return false;
    config.m_nBaudRate = static_cast<unsigned>(baudRate);
    const auto* code = std::ranges::find(kRateCodes, config.m_nBaudRate, &CRateCode::m_nRate);
    config.m_bCustomRate = code == std::end(kRateCodes);
    const speed_t speed = config.m_bCustomRate ? kCustomRateStandIn : code->m_speed;
    cfsetispeed(&config.m_termios, speed);
    cfsetospeed(&config.m_termios, speed);
    return true;
}

void SetSoftwareFlow(termios& t, bool on)
{
    t.c_cc[VSTART] = kXonChar;
    t.c_cc[VSTOP] = kXoffChar;
    if (on) t.c_iflag |= IXON | IXOFF;
}

// DTR and RTS: a level each at open, and the rules the transfers follow for flow control.
void SetModemRules(CLineConfig& config, const CPortSettings& settings)
{
    config.m_bDtrHigh = settings.m_bDtrDsr || settings.m_bDTR;
    config.m_bWaitDsr = settings.m_bDtrDsr;
    config.m_bDropInputWithoutDsr = settings.m_bDtrDsr;
    config.m_bRtsToggle = settings.m_bRtsCts;
    config.m_bRtsHigh = !settings.m_bRtsCts && settings.m_bRTS;
    config.m_bWaitCts = settings.m_bRtsCts;
}

}  // namespace

std::optional<CLineConfig> MapLineSettings(const CPortSettings& settings, const termios& current)
{
    CLineConfig config;
    config.m_termios = current;
    MakeRaw(config.m_termios);
    if (!SetFrame(config, settings) || !SetRate(config, settings.m_nBaudRate)) {
        return std::nullopt;
    }
    SetSoftwareFlow(config.m_termios, settings.m_bXonXoff);
    SetModemRules(config, settings);
    return config;
}

void SetErrorMarking(bool on)
{
    g_bMarkErrors = on;
}

bool LineSettingsTook(const CLineConfig& wanted, const termios& applied, unsigned appliedRate)
{
    constexpr tcflag_t kFrame = CSIZE | PARENB | PARODD | CSTOPB;
    constexpr long long kTolerancePercent = 3;
    if ((wanted.m_termios.c_cflag & kFrame) != (applied.c_cflag & kFrame)) return false;
    const long long deviation = std::llabs(static_cast<long long>(appliedRate) - wanted.m_nBaudRate);
    return deviation * 100 <= kTolerancePercent * wanted.m_nBaudRate;
}

}  // namespace serial
