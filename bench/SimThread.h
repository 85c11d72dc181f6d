#pragma once
// The simulated controller on the pty's other end, served on a thread of its own until Stop.
#include <memory>
#include <thread>

#include "tools/SimController.h"

namespace bench {

class CSimThread {
public:
    CSimThread(int master, const sim::FaultPlan& plan, const sim::Identity& identity = {});
    ~CSimThread() { Stop(); }
    CSimThread(const CSimThread&) = delete;
    CSimThread& operator=(const CSimThread&) = delete;

    bool IsServing() const { return m_pController != nullptr; }
    // Ends the serving; the counts stay.
    void Stop();
    const sim::SimCounts& Counts() const { return m_pController->Counts(); }

private:
    std::unique_ptr<sim::CSimController> m_pController;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace bench
