#pragma once
// The check every fuzz target makes: a property that does not hold aborts, and the fuzzer
// keeps the input that broke it.
#include <cstdlib>

inline void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}
