#pragma once
// One direction of a two-port tap: the bytes one port's reader thread reads go to the other
// port's descriptor from that thread at once. When the other side cannot take them (its driver
// full, XOFF, CTS low) they wait here, in order, up to kQueueBytes, and a thread of this object
// hands them over as the side takes them again; what comes beyond the bound, or while no side
// is attached, is counted as lost.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace serial {

class CLineForward {
public:
    // A quarter of a minute at 38400 baud, about half a second at 921600.
    static constexpr std::size_t kQueueBytes = 65536;

    CLineForward();
    ~CLineForward();
    CLineForward(const CLineForward&) = delete;
    CLineForward& operator=(const CLineForward&) = delete;

    // The descriptor to write to, owned by the caller and open until it is detached with -1.
    // Bytes that waited for a side that went are lost with it.
    void Attach(int fd);
    // The reader thread's side: writes at once what the side takes, keeps the rest.
    void Forward(const std::uint8_t* bytes, std::size_t count);

    std::uint64_t Forwarded() const { return m_nForwarded; }
    std::uint64_t Lost() const { return m_nLost; }
    std::size_t Queued() const;

private:
    void Drain();
    bool WriteQueued();
    void LoseQueued();

    mutable std::mutex m_mutex;
    std::condition_variable m_queuedCv;
    std::deque<std::uint8_t> m_queue;
    int m_nFd = -1;
    bool m_bStop = false;
    std::atomic<std::uint64_t> m_nForwarded{0};
    std::atomic<std::uint64_t> m_nLost{0};
    std::thread m_drainer;
};

}  // namespace serial
