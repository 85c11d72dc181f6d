/*
 * Runs a simulated controller on a thread of its own until Stop() writes a byte to the pipe whose
 * read end Run() was given.
 */
#include "SimThread.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench {

CSimThread::CSimThread(int master, const sim::FaultPlan& plan, const sim::Identity& identity)
{
    std::string error;
    m_pController = sim::CSimController::Create(master, plan, identity, error);
    if (!m_pController || pipe(m_stop) != 0) {
        std::fprintf(stderr, "bench: no controller: %s\n", error.c_str());
        m_pController.reset();
        return;
    }
    m_thread = std::thread([this] {
        std::string reason;
        m_pController->Run(m_stop[0], reason);
    });
}

void CSimThread::Stop()
{
    // Not joinable when the constructor gave up early or a previous Stop() already joined, so a
    // repeated call does nothing.
    if (!m_thread.joinable())
        return;
    const char byte = 0;
    if (write(m_stop[1], &byte, 1) != 1)
        std::fprintf(stderr, "bench: the controller did not hear its stop\n");
    m_thread.join();
    // The pipe is closed only after the join, since Run() holds its read end until it returns.
    close(m_stop[0]);
    close(m_stop[1]);
}

}  // namespace bench
