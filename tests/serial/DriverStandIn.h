#pragma once
// A serial driver with low latency and RS-485, recorded by standing in for the C library's ioctl:
// TIOCGSERIAL/TIOCSSERIAL and TIOCGRS485/TIOCSRS485 on any descriptor answer from this record;
// every other request goes to the real call.
#include <linux/serial.h>

struct CDriverStandIn {
    serial_struct m_serial{};
    serial_rs485 m_rs485{};
    int m_nSerialSets = 0;
    int m_nRs485Sets = 0;
    int m_nRefusal = 0;  // the errno every set fails with, 0 to take them
};

CDriverStandIn& DriverStandIn();
