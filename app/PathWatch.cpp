#include "app/PathWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QSocketNotifier>

namespace {

constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// On the path itself, not what a link leads to: its last name going (a link count change, which
// also comes when a link is replaced by a rename) or its being moved away.
constexpr std::uint32_t kSelfChanges = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of `path` ("/" for a name at the root).
std::string Parent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

CPathWatch::CPathWatch(std::function<void()> onChange, QObject* pParent)
    : QObject(pParent), m_onChange(std::move(onChange)), m_nFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_nFd < 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(m_nFd, QSocketNotifier::Read);
    m_pNotifier->setEnabled(false);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, &CPathWatch::OnEvents);
}

CPathWatch::~CPathWatch()
{
    m_pNotifier.reset();
    if (m_nFd >= 0)
        close(m_nFd);
}

bool CPathWatch::Watch(const std::string& path)
{
    Stop();
    if (m_nFd < 0 || path.empty() || path.front() != '/')
        return false;
    m_strPath = path;
    Arm();
    m_pNotifier->setEnabled(m_nWatch >= 0);
    return m_nWatch >= 0;
}

void CPathWatch::Stop()
{
    if (m_nWatch >= 0)
        inotify_rm_watch(m_nFd, m_nWatch);
    m_nWatch = -1;
    m_strPath.clear();
    if (m_pNotifier)
        m_pNotifier->setEnabled(false);
}

// Watches the path itself while it exists, so that other names coming and going in its folder
// (a home folder, /tmp) do not wake the window; else the nearest existing folder on the way. The
// old watch goes, unless it is the same.
void CPathWatch::Arm()
{
    if (Exists(m_strPath)) {
        m_strNext.clear();
        Replace(inotify_add_watch(m_nFd, m_strPath.c_str(), kSelfChanges));
        return;
    }
    std::string folder = Parent(m_strPath);
    std::string below = m_strPath;
    while (folder != "/" && !IsFolder(folder)) {
        below = folder;
        folder = Parent(folder);
    }
    m_strNext = below.substr(below.find_last_of('/') + 1);
    Replace(inotify_add_watch(m_nFd, folder.c_str(), kChanges));
}

void CPathWatch::Replace(int nWatch)
{
    if (m_nWatch >= 0 && m_nWatch != nWatch)
        inotify_rm_watch(m_nFd, m_nWatch);
    m_nWatch = nWatch;
}

void CPathWatch::OnEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool bChanged = false;
    for (;;) {
        const ssize_t nGot = read(m_nFd, buffer, sizeof buffer);
        if (nGot <= 0)
            break;
        for (ssize_t at = 0; at < nGot;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only the current watch counts: one just moved away may still report.
            if (pEvent->wd == m_nWatch) {
                // On the path itself every event is a change: the watch asks for no other.
                const bool bSelf = m_strNext.empty() ||
                                   (pEvent->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
                const bool bOnTheWay = pEvent->len > 0 && m_strNext == pEvent->name;
                bChanged = bChanged || bSelf || bOnTheWay;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
        }
    }
    if (!bChanged || m_strPath.empty())
        return;
    Arm();
    m_onChange();
}
