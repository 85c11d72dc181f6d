/*
 * Names, describes, filters and sorts serial devices from their recorded fields alone, without
 * asking the system. PresentDevices turns a raw scan into the ordered list of real ports.
 * StableName picks the path to keep for a device, and IsNamedBy recognises that path again, since
 * it accepts the node and every by-id and by-path link.
 */
#include "devices/SerialDevice.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace devices {

namespace {

// The serial core's port types that PCs have; the rest are named by number.
std::string UartName(int nType)
{
    constexpr const char* kTypes[] = {"", "8250", "16450", "16550", "16550A", "Cirrus", "16650",
                                      "16650V2", "16750", "Startech", "16C950", "16654", "16850"};
    // Type 4 gives "UART 16550A"; 0, negative numbers and those from 13 up give their number, as
    // in "UART type 20".
    const bool bKnown = nType > 0 && nType < int(std::size(kTypes));
    return "UART " + (bKnown ? std::string(kTypes[nType]) : "type " + std::to_string(nType));
}

}  // namespace

std::string StableName(const CSerialDevice& device)
{
    // Without a serial number, two adapters of the same model can get the same by-id name, so the
    // by-path link, which depends on the socket, goes first if there is one.
    const bool bById = !device.m_byId.empty() && (!device.m_strSerial.empty() || device.m_byPath.empty());
    if (bById)
        return device.m_byId.front();
    if (!device.m_byPath.empty())
        return device.m_byPath.front();
    return device.m_strNode;
}

bool IsPresent(const CSerialDevice& device)
{
    // An unset type counts as present, which keeps devices that report none, such as USB adapters.
    return device.m_nUartType.value_or(-1) != 0;
}

std::string Description(const CSerialDevice& device)
{
    // Each part brings its separator only if text stands before it: "Maker", "Cable", ids 1234 and
    // 5678 and driver "abc" give "Maker Cable (1234:5678), abc".
    std::string text = device.m_strVendor;
    if (!device.m_strProduct.empty())
        text += (text.empty() ? "" : " ") + device.m_strProduct;
    if (!device.m_strVendorId.empty())
        text += (text.empty() ? "(" : " (") + device.m_strVendorId + ":" + device.m_strProductId + ")";
    // The port type is used only when the USB fields gave no text.
    if (text.empty() && device.m_nUartType)
        text = UartName(*device.m_nUartType);
    if (!device.m_strDriver.empty())
        text += (text.empty() ? "" : ", ") + device.m_strDriver;
    return text.empty() ? device.m_strNode : text;
}

bool IsNamedBy(const CSerialDevice& device, const std::string& path)
{
    return path == device.m_strNode || std::ranges::count(device.m_byId, path) > 0 ||
           std::ranges::count(device.m_byPath, path) > 0;
}

bool NodeOrder(const std::string& a, const std::string& b)
{
    // Returns the index where the trailing digits begin, not their count: 11 for "/dev/ttyUSB10".
    const auto digits = [](const std::string& s) {
        std::size_t n = s.size();
        while (n > 0 && std::isdigit(static_cast<unsigned char>(s[n - 1])))
            --n;
        return n;
    };
    const std::size_t na = digits(a), nb = digits(b);
    const std::string stemA = a.substr(0, na), stemB = b.substr(0, nb);
    if (stemA != stemB)
        return stemA < stemB;
    const std::string numA = a.substr(na), numB = b.substr(nb);
    // The shorter run of digits is the smaller number, so ttyUSB9 comes before ttyUSB10; equal
    // lengths compare correctly as text. Nothing is converted, so a long run cannot overflow.
    return numA.size() != numB.size() ? numA.size() < numB.size() : numA < numB;
}

std::vector<CSerialDevice> PresentDevices(std::vector<CSerialDevice> scanned)
{
    std::erase_if(scanned, [](const CSerialDevice& d) { return !IsPresent(d); });
    std::ranges::sort(scanned, NodeOrder, &CSerialDevice::m_strNode);
    return scanned;
}

}  // namespace devices
