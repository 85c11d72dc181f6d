// Work the program waits for at its end (the profile's write) never holds the stop signals:
// the wait ends with the work, or with a stop signal while the work still hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <unistd.h>

#include "app/StopSignals.h"

using namespace std::chrono_literals;

namespace {

struct CWaitCase {
    const char* m_szName;
    bool m_bWorkHangs;  // the work waits until the test lets it go, as on a stalled disk
    int m_nExpected;    // what the wait returns
};

class RunUnlessStoppedTest : public testing::TestWithParam<CWaitCase> {};

TEST_P(RunUnlessStoppedTest, EndsWithTheWorkOrAStopSignal)
{
    const CWaitCase& c = GetParam();
    ASSERT_TRUE(BlockStopSignals());
    auto pRelease = std::make_shared<std::atomic<bool>>(!c.m_bWorkHangs);
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    std::thread signaller;
    if (c.m_bWorkHangs)
        signaller = std::thread([] {
            std::this_thread::sleep_for(100ms);
            kill(getpid(), SIGTERM);
        });
    const int nResult = RunUnlessStopped([pRelease, pDone] {
        while (!*pRelease)
            std::this_thread::sleep_for(5ms);
        *pDone = true;
    });
    EXPECT_EQ(nResult, c.m_nExpected);
    EXPECT_EQ(pDone->load(), !c.m_bWorkHangs);
    *pRelease = true;
    if (signaller.joinable())
        signaller.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, RunUnlessStoppedTest,
                         testing::Values(CWaitCase{"WorkEnds", false, 0}, CWaitCase{"WorkHangs", true, SIGTERM}),
                         [](const auto& info) { return std::string(info.param.m_szName); });

}  // namespace
