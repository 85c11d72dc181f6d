#pragma once
// Undoes the driver's marking of received bytes. With INPCK and PARMRK set (IGNPAR, IGNBRK and
// BRKINT clear) the tty layer hands over
//   FF FF     for a real FF byte,
//   FF 00 c   for a byte c that came with a parity or framing error,
//   FF 00 00  for a break,
// and every other byte as it is (a 00 that came with an error is marked as a break is, and is
// taken for one). CUnmarker turns that back into the bytes that came (a break
// is one 00 byte) and a mark for each byte that came with an error or stands for a break.
//
// A marking may be split between two reads, so the state is kept from one Feed to the next:
//   Feed "41 FF" --> "41";  Feed "00 42 FF FF" --> "42 FF", the 42 marked as a line error
// An FF followed by anything but FF or 00 cannot come from the driver; it is taken as the
// plain FF it most likely was, so no byte is lost.
//
// Pure and single-threaded; one object per stream of reads.
#include "linedata/Chunk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace linedata {

class CUnmarker {
public:
    // Appends the bytes that came in `marked` to `bytes` and their marks to `marks`, with
    // offsets into `bytes`. A marking not yet complete waits for the next call.
    void Feed(const std::uint8_t* marked, std::size_t count, std::vector<std::uint8_t>& bytes,
              std::vector<CMark>& marks);
    // Whether the last Feed ended inside a marking.
    bool Pending() const { return m_state != State::Plain; }

private:
    enum class State : std::uint8_t { Plain, AfterFf, AfterFf00 };
    void Step(std::uint8_t byte, std::vector<std::uint8_t>& bytes, std::vector<CMark>& marks);

    State m_state = State::Plain;
};

}  // namespace linedata
