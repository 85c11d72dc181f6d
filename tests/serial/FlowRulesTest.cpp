/*
 * Runs tables of plain values through the rules that hold output, drop input and choose how long
 * to sleep while a queue drains, with no port opened.
 */
#include "serial/FlowRules.h"

#include <sys/ioctl.h>

#include <gtest/gtest.h>

namespace {

using serial::CLineConfig;
using std::chrono::milliseconds;

constexpr int kBoth = TIOCM_CTS | TIOCM_DSR;

// Watching DSR sets two flags together, so in these cases input is dropped only where output also
// waits for DSR.
CLineConfig Rules(bool waitCts, bool waitDsr)
{
    CLineConfig line;
    line.m_bWaitCts = waitCts;
    line.m_bWaitDsr = waitDsr;
    line.m_bDropInputWithoutDsr = waitDsr;
    return line;
}

struct CLineCase {
    bool m_bWaitCts, m_bWaitDsr;
    // Zero means both lines are known to be off; an empty value means their state is unknown, and
    // the two lead to opposite results.
    std::optional<int> m_modemBits;
    bool m_bOutputHeld, m_bInputDropped;
};

TEST(FlowRules, ModemLinesHoldOutputAndDropInputOnlyWhereWatched)
{
    const CLineCase cases[] = {
        {false, false, 0, false, false},
        {true, false, kBoth, false, false},
        {true, false, TIOCM_DSR, true, false},
        {true, false, TIOCM_CTS, false, false},
        {false, true, TIOCM_CTS, true, true},
        {false, true, TIOCM_DSR, false, false},
        {true, true, TIOCM_CTS, true, true},
        {true, true, kBoth, false, false},
        {true, true, 0, true, true},
        // A driver that cannot report its lines (a pty) never holds or drops anything.
        {true, true, std::nullopt, false, false},
    };
    for (const CLineCase& c : cases) {
        // Unknown bits print as -1, which keeps them apart from 0.
        SCOPED_TRACE(testing::Message() << c.m_bWaitCts << c.m_bWaitDsr << " bits "
                                        << c.m_modemBits.value_or(-1));
        const CLineConfig line = Rules(c.m_bWaitCts, c.m_bWaitDsr);
        EXPECT_EQ(serial::OutputHeld(line, c.m_modemBits), c.m_bOutputHeld);
        EXPECT_EQ(serial::InputDropped(line, c.m_modemBits), c.m_bInputDropped);
    }
}

TEST(FlowRules, DrainPollIntervalFollowsTheRateWithinBounds)
{
    struct CCase {
        unsigned m_nQueued, m_nRate;
        milliseconds m_interval;
    };
    // The times count ten bits to a byte and are kept between 1 and 50 ms. One byte at 4000000
    // takes 2.5 µs and is raised to 1 ms; 4096 bytes at 300 need about 136 s and are cut to 50 ms.
    const CCase cases[] = {
        {1, 4000000, milliseconds(1)},  // never 0: the wait must not spin
        {0, 9600, milliseconds(1)},
        {96, 9600, milliseconds(50)},                           // 960 bits: 100 ms, capped
        {24, 9600, milliseconds(25)},                          // 240 bits: 25 ms
        {4096, 300, milliseconds(50)},                         // long queues are looked at often
        {100, 0, milliseconds(50)},                            // rate unknown
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nQueued << " at " << c.m_nRate);
        CLineConfig line;
        line.m_nBaudRate = c.m_nRate;
        EXPECT_EQ(serial::DrainPollInterval(c.m_nQueued, line), c.m_interval);
    }
}

}  // namespace
