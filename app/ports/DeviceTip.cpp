/*
 * Builds the text for a port's device: PortTip looks the port up in the map and puts the console
 * notice before DeviceText where it applies.
 */
#include "app/ports/DeviceTip.h"

#include "app/ports/PortMap.h"

QString ConsoleText()
{
    return QString::fromUtf8("系统控制台");
}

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
    if (const devices::CSerialDevice* pDevice = map.DeviceOf(nPort)) {
        if (pDevice->m_bConsole)
            return ConsoleText() + QString::fromUtf8(": 内核的消息和登录在这条线上，不是要测试的设备\n") +
                   DeviceText(*pDevice);
        return DeviceText(*pDevice);
    }
    // The port index must be within the slots here, since it picks one directly.
    return QString::fromUtf8("没有设备: ") +
           QString::fromStdString(map.Slots()[std::size_t(nPort)].m_strPath);
}
