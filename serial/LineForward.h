#pragma once
// One direction of a two-port tap: the bytes one port's reader thread reads go to the other
// port's descriptor from that thread at once. When the other side cannot take them (its driver
// full, XOFF, CTS low) they wait here, in order, up to kQueueBytes, and a thread of this object
// hands them over as the side takes them again; what comes beyond the bound, or while no side
// is attached, is counted as lost. A break read on the one side is sent as a break on the other
// at its place among the bytes, by that thread, so the reader never waits for its length.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace serial {

class CLineForward {
public:
    // A quarter of a minute at 38400 baud, about half a second at 921600.
    static constexpr std::size_t kQueueBytes = 65536;

    // `sendBreak` sends a break on a descriptor, false where it cannot.
    explicit CLineForward(std::function<bool(int fd)> sendBreak = nullptr);
    ~CLineForward();
    CLineForward(const CLineForward&) = delete;
    CLineForward& operator=(const CLineForward&) = delete;

    // The descriptor to write to, owned by the caller and open until it is detached with -1;
    // it returns once nothing of this object uses the one before. Bytes and breaks that
    // waited for a side that went are lost with it.
    void Attach(int fd);
    // The reader thread's side: writes at once what the side takes, keeps the rest. `breaks`
    // are the offsets, rising, of the 00 bytes that stand for a break: each goes as a break.
    void Forward(const std::uint8_t* bytes, std::size_t count, const std::vector<std::uint32_t>& breaks = {});

    std::uint64_t Forwarded() const { return m_nForwarded; }
    // Bytes and breaks that could not be forwarded.
    std::uint64_t Lost() const { return m_nLost; }
    std::size_t Queued() const;

private:
    void ForwardBytes(const std::uint8_t* bytes, std::size_t count);
    void QueueBreak();
    void Drain();
    bool SendBreak(std::unique_lock<std::mutex>& lock);
    bool WriteQueued();
    void WaitWritable(std::unique_lock<std::mutex>& lock);
    void LoseQueued();

    std::function<bool(int fd)> m_fnSendBreak;
    mutable std::mutex m_mutex;
    std::condition_variable m_queuedCv;
    std::condition_variable m_idleCv;
    std::deque<std::uint8_t> m_queue;
    std::deque<std::size_t> m_breaks;  // where a break goes: before the queued byte at that place
    int m_nFd = -1;
    bool m_bBusy = false;  // the drainer uses m_nFd without the lock
    bool m_bStop = false;
    std::uint64_t m_nCleared = 0;  // how often what waited was lost
    std::atomic<std::uint64_t> m_nForwarded{0};
    std::atomic<std::uint64_t> m_nLost{0};
    std::thread m_drainer;
};

}  // namespace serial
