#pragma once
// What another thread sees of a write: how far it has gone, and a cancel that reaches it.
// Cancel may be called from any thread; a write waiting on its destination sees it at once
// through Fd, any other through Cancelled.
#include <atomic>
#include <cstdint>

class CWriteWatch {
public:
    CWriteWatch();
    ~CWriteWatch();
    CWriteWatch(const CWriteWatch&) = delete;
    CWriteWatch& operator=(const CWriteWatch&) = delete;

    void Cancel();
    bool Cancelled() const { return m_bCancelled.load(); }
    // Readable once cancelled; -1 when no descriptor could be made (Cancelled still holds).
    int Fd() const { return m_nFd; }

    // Grows with each step of the write, each byte its destination took included: while it
    // stays as it was, the write waits.
    void Step(std::uint64_t nSteps = 1) { m_nSteps += nSteps; }
    std::uint64_t Steps() const { return m_nSteps.load(); }

private:
    std::atomic<bool> m_bCancelled{false};
    std::atomic<std::uint64_t> m_nSteps{0};
    int m_nFd = -1;
};
