#pragma once
// The thread that waits on line readers' descriptors and serves each that has news. A port
// alone has a loop of its own; the tap's two ports share one, so that a line busy both ways
// costs one wake for both sides, not one for each.
//
// Its readers join and leave from the port's thread; the list of them is shared with the loop's
// thread behind one lock, which the loop holds while it serves one.
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace serial {

class CLineReader;

class CReadLoop {
public:
    // None when the thread or its descriptors cannot be had.
    static std::shared_ptr<CReadLoop> Start();
    // Wakes the thread and waits for it to end; its readers have left by then.
    ~CReadLoop();
    CReadLoop(const CReadLoop&) = delete;
    CReadLoop& operator=(const CReadLoop&) = delete;

    // Watches `reader`'s descriptor from now on; false when it cannot be watched.
    bool Join(CLineReader& reader);
    // Returns once the loop no longer uses `reader`.
    void Leave(CLineReader& reader);
    // The thread looks again at what each reader waits for (one held back, or let go).
    void Wake();

private:
    struct Member {
        CLineReader* reader;
        std::uint64_t id;
        bool ended;  // hung up: no longer watched
    };

    CReadLoop();
    void Run();
    void Arm();
    void Serve(std::uint64_t id, std::uint32_t events);
    void End(Member& member);

    int m_nWakeFd = -1;
    int m_nPollFd = -1;
    std::mutex m_mutex;
    std::vector<Member> m_members;
    std::uint64_t m_nNextId = 1;  // 0 stands for the wake
    bool m_bStop = false;
    bool m_bFailed = false;  // the wait failed, and the thread has ended
    std::thread m_thread;
};

}  // namespace serial
