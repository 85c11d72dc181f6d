#pragma once
// What the tests of the port on a pty share: a port opened at 115200 on the slave, by whose own
// count the peer's bytes are seen to have arrived, and the process's CPU time, by which a
// reader that waits is seen to cost nothing.
#include "PtyPair.h"
#include "serial/SerialPort.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

class PortOnPty : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsValid());
        m_port.m_nBaudRate = 115200;
        ASSERT_EQ(m_port.Open(), 1);
    }

    CPtyPair m_pty;
    CSerialPort m_port{m_pty.DevicePaths()};
    CPortsFound m_found{
        [this](const std::string& device) { return device == m_pty.SlaveName() ? &m_port : nullptr; }};
};

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
