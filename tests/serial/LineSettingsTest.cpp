#include "serial/LineSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using serial::CLineConfig;
using serial::MapLineSettings;

// A device record with every flag set and junk control characters, so that anything the
// mapping forgets to clear or set shows.
termios DirtyRecord()
{
    termios t;
    std::memset(&t, 0xFF, sizeof t);
    return t;
}

CLineConfig Mapped(const CPortSettings& settings)
{
    const auto config = MapLineSettings(settings, DirtyRecord());
    EXPECT_TRUE(config.has_value());
    return config.value_or(CLineConfig{});
}

CPortSettings Frame(int byteSize, int parity, int stopBits)
{
    CPortSettings s;
    s.m_nByteSize = byteSize;
    s.m_nParity = parity;
    s.m_nStopBits = stopBits;
    return s;
}

TEST(LineSettings, DefaultsGiveRawBytesAt1200EightNoneOne)
{
    const CLineConfig config = Mapped(CPortSettings{});
    const termios& t = config.m_termios;
    EXPECT_EQ(cfgetospeed(&t), B1200);
    EXPECT_EQ(cfgetispeed(&t), B1200);
    EXPECT_FALSE(config.m_bCustomRate);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    EXPECT_EQ(t.c_cflag & (CRTSCTS | CMSPAR), 0U);
    // Nothing translated, dropped, replaced or given a meaning: CR, LF, NUL, 0xFF, XON/XOFF all
    // arrive as bytes; bytes with parity or framing errors and breaks arrive marked, for the
    // reader to undo, never dropped nor turned into a signal.
    EXPECT_EQ(t.c_iflag & (IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF),
              0U);
    EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), tcflag_t{INPCK | PARMRK});
    EXPECT_EQ(t.c_oflag & OPOST, 0U);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0U);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
}

struct CFrameCase {
    int m_nByteSize, m_nParity, m_nStopBits;
    tcflag_t m_flags;  // CSIZE, PARENB, PARODD and CSTOPB bits
    unsigned m_nBitsPerChar;
};

TEST(LineSettings, FrameMapsDataBitsParityAndStopBits)
{
    const CFrameCase cases[] = {
        {8, 0, 0, CS8, 10},
        {7, 1, 0, CS7 | PARENB | PARODD, 10},
        {7, 2, 0, CS7 | PARENB, 10},
        {6, 0, 2, CS6 | CSTOPB, 9},
        {8, 2, 2, CS8 | PARENB | CSTOPB, 12},
        {5, 0, 0, CS5, 7},
        {5, 1, 1, CS5 | PARENB | PARODD | CSTOPB, 9},  // 1.5 stop bits: CSTOPB with 5 bits
        {8 + 256, 0 + 256, 0 + 512, CS8, 10},          // only the low bytes count
        {5 + 256, 2 + 256, 1 + 256, CS5 | PARENB | CSTOPB, 9},
    };
    for (const CFrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nByteSize << "/" << c.m_nParity << "/" << c.m_nStopBits);
        const CLineConfig config = Mapped(Frame(c.m_nByteSize, c.m_nParity, c.m_nStopBits));
        EXPECT_EQ(config.m_termios.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.m_flags);
        EXPECT_EQ(config.m_nBitsPerChar, c.m_nBitsPerChar);
    }
}

struct CRateCase {
    int m_nBaudRate;
    bool m_bCustom;
    speed_t m_speed;  // the B constant for a standard rate
};

TEST(LineSettings, RatesUseBConstantsOrTermios2)
{
    const CRateCase cases[] = {
        {50, false, B50},         {1200, false, B1200},         {9600, false, B9600},
        {115200, false, B115200}, {4000000, false, B4000000},  {250000, true, 0},
        {31250, true, 0},         {1, true, 0},                 {2147483647, true, 0},
    };
    for (const CRateCase& c : cases) {
        SCOPED_TRACE(c.m_nBaudRate);
        CPortSettings s;
        s.m_nBaudRate = c.m_nBaudRate;
        const CLineConfig config = Mapped(s);
        EXPECT_EQ(config.m_nBaudRate, static_cast<unsigned>(c.m_nBaudRate));
        EXPECT_EQ(config.m_bCustomRate, c.m_bCustom);
        if (!c.m_bCustom) {
            EXPECT_EQ(cfgetospeed(&config.m_termios), c.m_speed);
        }
        // A custom rate replaces the record's speed as it is applied, yet the record holds a
        // real one all the same: B0 in a record hangs the line up.
        EXPECT_NE(cfgetospeed(&config.m_termios), B0);
    }
}

struct CModemCase {
    int m_bDTR, m_bRTS, m_bDtrDsr, m_bRtsCts;
    bool m_bDtrHigh, m_bRtsHigh, m_bRtsToggle, m_bWaitCts, m_bWaitDsr, m_bDropInput;
};

TEST(LineSettings, ModemLinesFollowFlowControlOrLevels)
{
    const CModemCase cases[] = {
        // DTR RTS D/D R/C  -> DTR   RTS    toggle waitCts waitDsr drop
        {1, 1, 0, 0, true, true, false, false, false, false},
        {0, 0, 0, 0, false, false, false, false, false, false},
        {1, 0, 0, 0, true, false, false, false, false, false},
        {0, 1, 0, 0, false, true, false, false, false, false},
        {0, 1, 1, 0, true, true, false, false, true, true},    // handshake: DTR held high
        {1, 0, 0, 1, true, false, true, true, false, false},   // toggle: RTS low until a write
        {1, 1, 0, 1, true, false, true, true, false, false},
        {0, 0, 1, 1, true, false, true, true, true, true},
    };
    for (const CModemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_bDTR << c.m_bRTS << c.m_bDtrDsr << c.m_bRtsCts);
        CPortSettings s;
        s.m_bDTR = c.m_bDTR;
        s.m_bRTS = c.m_bRTS;
        s.m_bDtrDsr = c.m_bDtrDsr;
        s.m_bRtsCts = c.m_bRtsCts;
        const CLineConfig config = Mapped(s);
        EXPECT_EQ(config.m_bDtrHigh, c.m_bDtrHigh);
        EXPECT_EQ(config.m_bRtsHigh, c.m_bRtsHigh);
        EXPECT_EQ(config.m_bRtsToggle, c.m_bRtsToggle);
        EXPECT_EQ(config.m_bWaitCts, c.m_bWaitCts);
        EXPECT_EQ(config.m_bWaitDsr, c.m_bWaitDsr);
        EXPECT_EQ(config.m_bDropInputWithoutDsr, c.m_bDropInput);
        // The kernel's own RTS/CTS handshake would drive RTS itself and fight the toggle.
        EXPECT_EQ(config.m_termios.c_cflag & CRTSCTS, 0U);
    }
}

TEST(LineSettings, XonXoffTurnsOnSoftwareFlowInBothDirections)
{
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on);
        CPortSettings s;
        s.m_bXonXoff = on;
        const termios t = Mapped(s).m_termios;
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), on ? tcflag_t{IXON | IXOFF} : 0U);
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    }
}

TEST(LineSettings, CombinationsTheLineCannotCarryAreRefused)
{
    struct CRefusal {
        const char* m_szWhy;
        CPortSettings m_settings;
    };
    auto with = [](int byteSize, int parity, int stopBits, int baudRate) {
        CPortSettings s = Frame(byteSize, parity, stopBits);
        s.m_nBaudRate = baudRate;
        return s;
    };
    const CRefusal cases[] = {
        {"1.5 stop bits, 6 data bits", with(6, 0, 1, 9600)},
        {"1.5 stop bits, 7 data bits", with(7, 0, 1, 9600)},
        {"1.5 stop bits, 8 data bits", with(8, 0, 1, 9600)},
        {"2 stop bits, 5 data bits", with(5, 0, 2, 9600)},
        {"4 data bits", with(4, 0, 0, 9600)},
        {"9 data bits", with(9, 0, 0, 9600)},
        {"0 data bits", with(0, 0, 0, 9600)},
        {"-1 data bits (low byte 255)", with(-1, 0, 0, 9600)},
        {"256 data bits (low byte 0)", with(256, 0, 0, 9600)},
        {"rate 0", with(8, 0, 0, 0)},
        {"rate -9600", with(8, 0, 0, -9600)},
        {"parity 3 (mark)", with(8, 3, 0, 9600)},
        {"parity 4 (space)", with(8, 4, 0, 9600)},
        {"parity -1", with(8, -1, 0, 9600)},
        {"stop bits 3", with(8, 0, 3, 9600)},
        {"stop bits -1", with(8, 0, -1, 9600)},
    };
    for (const CRefusal& c : cases) {
        EXPECT_FALSE(MapLineSettings(c.m_settings, DirtyRecord()).has_value()) << c.m_szWhy;
    }
}

TEST(LineSettings, ReadBackMustMatchTheFrameAndNearlyTheRate)
{
    CPortSettings s;
    s.m_nBaudRate = 250000;
    const CLineConfig wanted = Mapped(s);
    termios sevenBits = wanted.m_termios;
    sevenBits.c_cflag = (sevenBits.c_cflag & ~CSIZE) | CS7;
    termios twoStops = wanted.m_termios;
    twoStops.c_cflag |= CSTOPB;
    termios evenParity = wanted.m_termios;
    evenParity.c_cflag |= PARENB;
    struct CCase {
        const termios* m_applied;
        unsigned m_nRate;
        bool m_bTook;
    };
    const CCase cases[] = {
        {&wanted.m_termios, 250000, true},
        {&wanted.m_termios, 256000, true},   // a divisor's rounding (2.4 %)
        {&wanted.m_termios, 243000, true},
        {&wanted.m_termios, 260000, false},  // 4 %: beyond any divisor's rounding
        {&wanted.m_termios, 240000, false},
        {&wanted.m_termios, 9600, false},    // the driver fell back to another rate
        {&wanted.m_termios, 115200, false},  // clamped to the UART's maximum
        {&wanted.m_termios, 0, false},
        {&sevenBits, 250000, false},         // a pty forces 8 data bits
        {&twoStops, 250000, false},
        {&evenParity, 250000, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_nRate);
        EXPECT_EQ(serial::LineSettingsTook(wanted, *c.m_applied, c.m_nRate), c.m_bTook);
    }
}

}  // namespace
