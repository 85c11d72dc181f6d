#pragma once
// The sixteen COM numbers of the device window, each mapped to a present device, to a path
// typed or chosen with a file dialog, or left free. A change goes to PORTS at once, through the
// profile's own write; a device has one number, so giving it another frees the one it had.
#include <functional>

#include <QTableWidget>

class CPortMap;
class QComboBox;

class CComMapTable : public QTableWidget {
public:
    CComMapTable(CPortMap& map, QWidget* pParent);

    // Shows PORTS and the devices as the map has them; a path the user is typing stays.
    void ShowMap();

    // The path of a port index, "" for a free number; editable.
    QComboBox* PathBox(int nPort) const;
    // Maps a port index to `path` ("" frees it), as a commit in its box does.
    void Commit(int nPort, const QString& path);

    // After PORTS changed; and with what went wrong when it could not be written.
    std::function<void()> m_onChanged;
    std::function<void(const QString&)> m_onError;

private:
    void FillBox(int nPort);
    void OnBrowse(int nPort);

    CPortMap& m_map;
};
