/*
 * Checks how long to wait before the next look at the driver's queue, given the count now, the
 * look before and the line's rate. The expected waits stay within 2 to 32 ms. Time is passed in,
 * so nothing sleeps and results are exact.
 */
#include "serial/ReserveLook.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST(ReserveLook, WaitFollowsTheFasterRateWithinBounds)
{
    struct CCase {
        const char* m_pWhat;
        bool m_bLast;
        unsigned m_nLastQueued;
        milliseconds m_lastWait;
        Clock::duration m_since;
        unsigned m_nQueued;
        unsigned m_nBaud;
        milliseconds m_wait;
    };
    // 100 to 1100 bytes in 20 ms is 50 bytes/ms, above the 11.5 that 115200 baud carries at ten
    // bits a character, so the seen rate decides. A fallen count shows no growth, which leaves the
    // line's rate, or the cap when that is 0.
    const CCase cases[] = {
        {"bytes just appeared", false, 0, 0ms, 0ms, 1, 9600, 2ms},
        {"standing still doubles", true, 100, 2ms, 2ms, 100, 3000000, 4ms},
        {"standing still up to the cap", true, 100, 20ms, 20ms, 100, 115200, 32ms},
        {"standing still at the cap", true, 100, 32ms, 32ms, 100, 0, 32ms},
        {"300 kB/s seen: at the floor", true, 100, 2ms, 2ms, 700, 9600, 2ms},
        {"50 kB/s seen, faster than the line", true, 100, 2ms, 20ms, 1100, 115200, 9ms},
        {"slow growth, line at 115200: the cap", true, 100, 2ms, 10ms, 110, 115200, 32ms},
        {"slow growth, line at 3 Mbaud", true, 40, 2ms, 10ms, 48, 3000000, 3ms},
        {"count fell, rate unknown", true, 1500, 8ms, 8ms, 200, 0, 32ms},
        {"count fell, line at 921600", true, 1500, 8ms, 8ms, 200, 921600, 10ms},
        {"growth in no time", true, 100, 2ms, 0ms, 900, 0, 2ms},
        {"just below the level", true, 2000, 2ms, 2ms, 2047, 1200, 2ms},
    };
    const Clock::time_point start{};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        serial::CLineConfig line;
        line.m_nBaudRate = c.m_nBaud;
        std::optional<serial::ReserveLook> last;
        // Without an earlier look the row's last count and wait go unused.
        if (c.m_bLast) last = serial::ReserveLook{c.m_nLastQueued, start, c.m_lastWait};
        EXPECT_EQ(serial::NextLookWait(c.m_nQueued, start + c.m_since, last, line), c.m_wait);
    }
}

}  // namespace
