/*
 * Checks how long the reader may wait to gather more bytes, given the frame gap, the last read and
 * the line's rate.
 */
#include "serial/GatherWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

TEST(GatherWindow, StaysUnderHalfTheGapAndWithinWhatTheDriverHolds)
{
    struct CCase {
        const char* m_pWhat;
        nanoseconds m_gap;
        unsigned m_nGot;
        // With m_nGot this gives the arrival rate: 2048 bytes in 20 ms means 1 KiB in 10 ms.
        nanoseconds m_since;
        // Lifts the limit on seldom bytes: 20 ms exceeds the 11.668 ms window, which gives none at
        // first but lets gathering go on.
        bool m_bAfterWindow;
        unsigned m_nBaud;
        nanoseconds m_window;
    };
    // Two fifths of a 10 ms gap is 4 ms, the shortest window used; 1.75 ms would give 0.7 ms,
    // hence none.
    const CCase cases[] = {
        {"two fifths of the gap", 29'170us, 64, 5ms, false, 115200, 11'668us},
        {"the first read after a wait tells no rate", 29'170us, 64, 0ms, false, 115200, 0ms},
        {"nothing read", 29'170us, 0, 5ms, true, 115200, 0ms},
        {"bytes came seldom: a window would only add a wake", 29'170us, 64, 20ms, false, 115200, 0ms},
        {"after a window that gathered, it goes on", 29'170us, 64, 20ms, true, 115200, 11'668us},
        {"a long gap: at most 40 ms", 1s, 16, 20ms, false, 1200, 40ms},
        {"1 KiB at the rate they came", 29'170us, 2048, 20ms, true, 1200, 10ms},
        {"1 KiB at the line's rate", 100ms, 16, 20ms, true, 921600, nanoseconds{11'111'111}},
        {"a short gap: none", 1'750us, 64, 1ms, false, 115200, 0ms},
        {"just at the shortest", 10ms, 64, 1ms, false, 115200, 4ms},
        {"3 Mbaud on a pty: too short to gather", 29'170us, 1650, 5'500us, false, 1200, 0ms},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        serial::CLineConfig line;
        line.m_nBaudRate = c.m_nBaud;
        EXPECT_EQ(serial::GatherWindow(c.m_gap, c.m_nGot, c.m_since, c.m_bAfterWindow, line), c.m_window);
    }
}

}  // namespace
