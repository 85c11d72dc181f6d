/*
 * Decides when the next drain comes, counting bytes over a run that starts afresh after each
 * Period.
 */
#include "app/ReceivePace.h"

CReceivePace::Next CReceivePace::AfterDrain(int nBytes, bool bAtBound, std::int64_t nNowMs)
{
    if (m_next == Next::Period) {
        m_nRunStartMs = nNowMs;
        m_nRunBytes = 0;
    }
    m_nRunBytes += nBytes;
    if (bAtBound)
        m_next = Next::AtOnce;
    else if ((m_next == Next::AtOnce && m_nRunBytes >= kLargeRunBytes) || (m_next == Next::Soon && IsFast(nNowMs)))
        m_next = Next::Soon;
    else
        m_next = Next::Period;
    return m_next;
}

bool CReceivePace::IsFast(std::int64_t nNowMs) const
{
    // With a 100 ms period, 50 ms into a run the threshold is 120 * (50 + 100) = 18000 bytes.
    return m_nRunBytes >= kFastBytesPerMs * (nNowMs - m_nRunStartMs + m_nPeriodMs);
}
