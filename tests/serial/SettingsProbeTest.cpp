/*
 * Checks which setting is named when a line cannot be set up as wanted. The first test asks
 * FindRefusedSetting directly, with a predicate in place of a device; the second opens a real port
 * on a pty and compares both the result of Open and the setting the port names afterwards.
 */
#include "serial/SettingsProbe.h"

#include "PtyPair.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

namespace {

using serial::ESetting;

CPortSettings Settings(int nBaudRate, int nByteSize, int nParity, int nStopBits)
{
    CPortSettings settings;
    settings.m_nBaudRate = nBaudRate;
    settings.m_nByteSize = nByteSize;
    settings.m_nParity = nParity;
    settings.m_nStopBits = nStopBits;
    return settings;
}

// A device that takes 8 data bits without parity only, at 9600 baud or less.
bool PlainDeviceTakes(const serial::CLineConfig& line)
{
    // Stop bits are not looked at, so 9600 baud with 8 data bits and 2 stop bits is taken.
    return line.m_nBaudRate <= 9600 && (line.m_termios.c_cflag & CSIZE) == CS8 &&
           (line.m_termios.c_cflag & PARENB) == 0;
}

TEST(FindRefusedSetting, FirstSettingThatCannotBeCarriedOrIsNotTaken)
{
    // Each refused row has one bad value, so the answer can only be that setting. Rate 0, 9 data
    // bits and 1.5 stop bits with 8 data bits fit no line at all; the others are turned down by
    // the predicate.
    const struct {
        const char* what;
        CPortSettings wanted;
        ESetting refused;
    } kCases[] = {
        {"all taken", Settings(9600, 8, 0, 2), ESetting::kNone},
        {"no such rate", Settings(0, 8, 0, 0), ESetting::kBaudRate},
        {"rate the device cannot", Settings(115200, 8, 0, 0), ESetting::kBaudRate},
        {"data bits out of range", Settings(9600, 9, 0, 0), ESetting::kDataBits},
        {"data bits the device cannot", Settings(9600, 7, 0, 0), ESetting::kDataBits},
        {"parity the device cannot", Settings(9600, 8, 2, 0), ESetting::kParity},
        {"1.5 stop bits with 8 data bits", Settings(9600, 8, 0, 1), ESetting::kStopBits},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(serial::FindRefusedSetting(c.wanted, termios{}, PlainDeviceTakes), c.refused) << c.what;
}

// A pty keeps 8 data bits and no parity whatever it is asked.
TEST(RefusedSetting, ThePortNamesWhatThePtyRefused)
{
    CPtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const struct {
        CPortSettings wanted;
        ESetting refused;
    } kCases[] = {
        {Settings(9600, 7, 0, 0), ESetting::kDataBits},
        {Settings(9600, 8, 2, 0), ESetting::kParity},
        {Settings(9600, 8, 0, 0), ESetting::kNone},
    };
    for (const auto& c : kCases) {
        CSerialPort port(pty.DevicePaths());
        // Assigns only the settings part of the port, which keeps its device paths.
        static_cast<CPortSettings&>(port) = c.wanted;
        EXPECT_EQ(port.Open(), c.refused == ESetting::kNone ? 1 : 0);
        EXPECT_EQ(port.RefusedSetting(), c.refused);
    }
}

}  // namespace
