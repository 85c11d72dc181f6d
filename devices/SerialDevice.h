#pragma once
// A serial device that is present, as the system describes it, and how Parvolin names it.
//
//   links and serial number                          --> stable name
//   by-id usb-FTDI_X_A1-if00-port0, serial "A1"       --> /dev/serial/by-id/usb-FTDI_X_A1-if00-port0
//   by-id and by-path links, no serial number         --> the by-path link (two identical adapters
//                                                        share one by-id name; their socket tells them apart)
//   no links                                          --> the node, /dev/ttyS0
#include <optional>
#include <string>
#include <vector>

namespace devices {

struct CSerialDevice {
    std::string m_strNode;               // /dev/ttyUSB0
    std::vector<std::string> m_byId;     // links in /dev/serial/by-id that lead to the node
    std::vector<std::string> m_byPath;   // links in /dev/serial/by-path
    std::string m_strDriver;             // ftdi_sio, cdc_acm, serial8250
    std::string m_strVendor;             // the maker's name as the device reports it
    std::string m_strProduct;
    std::string m_strVendorId;           // USB ids as four hex digits; empty off USB
    std::string m_strProductId;
    std::string m_strSerial;
    std::optional<int> m_nUartType;      // port type of a UART driver; 0 means no hardware
    bool m_bConsole = false;             // the kernel's console (see Console.h)

    bool operator==(const CSerialDevice&) const = default;
};

std::string StableName(const CSerialDevice& device);

// A UART node whose driver knows no port type has no hardware behind it.
bool IsPresent(const CSerialDevice& device);

// "FTDI FT232R USB UART (0403:6001), ftdi_sio"; a UART by its port type, "UART 16550A, serial";
// else the driver alone, else the node.
std::string Description(const CSerialDevice& device);

// Whether `path` names the device: its node or one of its links.
bool IsNamedBy(const CSerialDevice& device, const std::string& path);

// By node, numbers compared as numbers: ttyS2 before ttyS10, ttyACM0 before ttyUSB0.
bool NodeOrder(const std::string& a, const std::string& b);

// The present devices among `scanned`, in node order.
std::vector<CSerialDevice> PresentDevices(std::vector<CSerialDevice> scanned);

}  // namespace devices
