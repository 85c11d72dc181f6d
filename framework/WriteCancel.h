#pragma once
// A cancel that reaches a write waiting on another thread: Cancel may be called from any
// thread; a waiting write sees it at once through Fd, and any other through Cancelled.
#include <atomic>

class CWriteCancel {
public:
    CWriteCancel();
    ~CWriteCancel();
    CWriteCancel(const CWriteCancel&) = delete;
    CWriteCancel& operator=(const CWriteCancel&) = delete;

    void Cancel();
    bool Cancelled() const { return m_bCancelled.load(); }
    // Readable once cancelled; -1 when no descriptor could be made (Cancelled still holds).
    int Fd() const { return m_nFd; }

private:
    std::atomic<bool> m_bCancelled{false};
    int m_nFd = -1;
};
