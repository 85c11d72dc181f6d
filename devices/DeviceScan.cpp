#include "devices/DeviceScan.h"

#include "devices/Console.h"

#include <libudev.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

namespace devices {

namespace {

namespace fs = std::filesystem;

// libudev objects are reference counted, so each handle type is given back through its own unref
// call.
struct CUdevFree {
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
};
template <class T>
using UdevPtr = std::unique_ptr<T, CUdevFree>;

std::string Attribute(udev_device* pDevice, const char* name)
{
    // A missing attribute comes back as null, from which no std::string may be built; it reads the
    // same as an empty one.
    const char* value = pDevice ? udev_device_get_sysattr_value(pDevice, name) : nullptr;
    return value ? value : "";
}

// The driver of the nearest ancestor that has one: the tty itself never does, and the serial
// core's own port and controller devices carry generic drivers that name nothing.
std::string DriverOf(udev_device* pDevice)
{
    // A parent belongs to its child's handle, so the loop takes no reference and releases none.
    for (udev_device* p = udev_device_get_parent(pDevice); p; p = udev_device_get_parent(p)) {
        const char* subsystem = udev_device_get_subsystem(p);
        if (subsystem && std::string_view(subsystem) == "serial-base")
            continue;
        if (const char* driver = udev_device_get_driver(p))
            return driver;
    }
    return {};
}

void ReadUsbIds(udev_device* pTty, CSerialDevice& device)
{
    // Climbs past the USB interface to the device itself, which carries these attributes. A tty
    // that is not on USB keeps the fields empty.
    udev_device* pUsb = udev_device_get_parent_with_subsystem_devtype(pTty, "usb", "usb_device");
    if (!pUsb)
        return;
    device.m_strVendorId = Attribute(pUsb, "idVendor");
    device.m_strProductId = Attribute(pUsb, "idProduct");
    device.m_strVendor = Attribute(pUsb, "manufacturer");
    device.m_strProduct = Attribute(pUsb, "product");
    device.m_strSerial = Attribute(pUsb, "serial");
}

std::optional<CSerialDevice> ReadDevice(const UdevPtr<udev_device>& pTty)
{
    if (!pTty || !udev_device_get_parent(pTty.get()))
        return std::nullopt;
    CSerialDevice device;
    const char* node = udev_device_get_devnode(pTty.get());
    device.m_strNode = node ? node : "/dev/" + std::string(udev_device_get_sysname(pTty.get()));
    device.m_strDriver = DriverOf(pTty.get());
    if (const std::string type = Attribute(pTty.get(), "type"); !type.empty())
        device.m_nUartType = std::atoi(type.c_str());
    ReadUsbIds(pTty.get(), device);
    return device;
}

// The links in `folder` that lead to `node`, sorted.
std::vector<std::string> LinksTo(const fs::path& folder, const std::string& node)
{
    std::vector<std::string> links;
    std::error_code error;
    // With `error` given, a folder that does not exist makes the loop empty instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        // A link that leads nowhere gives an empty path here, which matches no node.
        if (fs::canonical(entry.path(), ignored) == fs::path(node))
            links.push_back(entry.path().string());
    }
    // Folders are read in no fixed order; sorting keeps the first link, which StableName takes,
    // the same from scan to scan.
    std::ranges::sort(links);
    return links;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<CSerialDevice> ScanSerialDevices(const std::string& linkRoot, const std::string& procRoot)
{
    std::vector<CSerialDevice> found;
    const UdevPtr<udev> pUdev(udev_new());
    if (!pUdev)
        return found;
    const UdevPtr<udev_enumerate> pEnum(udev_enumerate_new(pUdev.get()));
    udev_enumerate_add_match_subsystem(pEnum.get(), "tty");
    udev_enumerate_scan_devices(pEnum.get());
    udev_list_entry* pEntry = nullptr;
    udev_list_entry_foreach(pEntry, udev_enumerate_get_list_entry(pEnum.get())) {
        const UdevPtr<udev_device> pTty(udev_device_new_from_syspath(pUdev.get(), udev_list_entry_get_name(pEntry)));
        if (auto device = ReadDevice(pTty))
            found.push_back(std::move(*device));
    }
    const std::vector<std::string> consoles =
        ConsoleNodes(FileText(fs::path(procRoot) / "consoles"), FileText(fs::path(procRoot) / "cmdline"));
    for (CSerialDevice& device : found) {
        device.m_bConsole = IsConsole(device, consoles);
        device.m_byId = LinksTo(fs::path(linkRoot) / "by-id", device.m_strNode);
        device.m_byPath = LinksTo(fs::path(linkRoot) / "by-path", device.m_strNode);
    }
    return found;
}

std::optional<CSerialDevice> DeviceAt(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    const UdevPtr<udev> pUdev(udev_new());
    if (!pUdev)
        return std::nullopt;
    return ReadDevice(UdevPtr<udev_device>(udev_device_new_from_devnum(pUdev.get(), 'c', st.st_rdev)));
}

}  // namespace devices
