#pragma once
// Tells when something changes at a path: it appears, goes away, or is replaced (udev replaces
// a link by renaming a new one into place). Through inotify it watches the path itself while it
// exists, else the nearest folder on the way to it that exists, and moves its watch as the path
// and the folders on the way come and go, so a /dev/serial/by-id that goes with the last adapter
// is followed back. Costs nothing while nothing changes at the path, however busy its folder.
#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QSocketNotifier;

class CPathWatch : public QObject {
public:
    // `onChange` is called on the window's thread after a change at the path.
    CPathWatch(std::function<void()> onChange, QObject* pParent);
    ~CPathWatch() override;

    // Watches `path` from now on, an absolute path; false when inotify cannot watch it.
    bool Watch(const std::string& path);
    void Stop();

private:
    void Arm();
    void Replace(int nWatch);
    void OnEvents();

    std::function<void()> m_onChange;
    int m_nFd = -1;
    int m_nWatch = -1;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::string m_strPath;
    std::string m_strNext;  // the name below the watched folder on the way; empty: the path's own
};
