/*
 * Builds tooltip texts: a device's stable name, description and, if it has one, serial number; for
 * a port index, those of its device.
 */
#include "app/pages/DeviceTip.h"

#include "app/PortMap.h"

QString DeviceText(const devices::CSerialDevice& device)
{
    QString text = QString::fromStdString(devices::StableName(device)) + QLatin1Char('\n') +
                   QString::fromStdString(devices::Description(device));
    if (!device.m_strSerial.empty())
        text += QString::fromUtf8("\n序列号: ") + QString::fromStdString(device.m_strSerial);
    return text;
}

QString PortTip(const CPortMap& map, int nPort)
{
    if (const devices::CSerialDevice* pDevice = map.DeviceOf(nPort))
        return DeviceText(*pDevice);
    // Reached when the map has no device for the port. The slot index is unsigned here, so nPort
    // must not be negative.
    return QString::fromUtf8("没有设备: ") +
           QString::fromStdString(map.Slots()[std::size_t(nPort)].m_strPath);
}
