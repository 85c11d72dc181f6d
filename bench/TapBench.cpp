// The tap on two pty pairs, a peer at each far end: the master's peer writes an 8-byte request
// on side A, the slave's peer answers with 7 bytes on side B once it has the request, as a poll
// does. Figure: the time from the tap's read on one side (its reader's stamp) to the bytes'
// arrival at the peer on the other, which holds the write to the other side and the pty's
// delivery to the peer: median, p99, max, both ways; and the bytes lost.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "BenchResults.h"
#include "PtyPair.h"
#include "Stats.h"
#include "serial/LineClock.h"
#include "serial/LineTap.h"

namespace {

using serial::ETapSide;

// Waits for `count` bytes at `fd` and returns the moment the last came; -1 on a time-out.
std::int64_t ReceiveAt(int fd, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 2000) <= 0) return -1;
        unsigned char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return -1;
        got += std::size_t(n);
    }
    return serial::StampNow().monoNs;
}

// The stamp of the first read on `side` since the last call.
std::int64_t FirstReadOn(serial::CLineTap& tap, ETapSide side)
{
    std::int64_t first = -1;
    tap.TakeLine([&](ETapSide from, const linedata::CChunk& chunk) {
        if (from == side && first < 0) first = chunk.first.monoNs;
    });
    return first;
}

}  // namespace

int main()
{
    CPtyPair ptyA;
    CPtyPair ptyB;
    CSerialPort a([path = ptyA.SlaveName()](int) { return path; });
    CSerialPort b([path = ptyB.SlaveName()](int) { return path; });
    for (CSerialPort* port : {&a, &b}) port->m_nBaudRate = 115200;
    serial::CLineTap tap(a, b);
    if (!ptyA.IsValid() || !ptyB.IsValid() || tap.Open()) {
        std::fputs("tap bench: the ports cannot be opened\n", stderr);
        return 1;
    }
    const int polls = bench::Quick() ? 300 : 3000;
    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};
    std::vector<double> ab;
    std::vector<double> ba;
    for (int i = 0; i < polls; ++i) {
        if (write(ptyA.Master(), request.data(), request.size()) != ssize_t(request.size())) return 1;
        const std::int64_t atB = ReceiveAt(ptyB.Master(), request.size());
        const std::int64_t readA = FirstReadOn(tap, ETapSide::kA);
        if (write(ptyB.Master(), reply.data(), reply.size()) != ssize_t(reply.size())) return 1;
        const std::int64_t atA = ReceiveAt(ptyA.Master(), reply.size());
        const std::int64_t readB = FirstReadOn(tap, ETapSide::kB);
        if (atB < 0 || atA < 0 || readA < 0 || readB < 0) {
            std::fputs("tap bench: a frame did not cross\n", stderr);
            return 1;
        }
        ab.push_back(double(atB - readA) / 1e6);
        ba.push_back(double(atA - readB) / 1e6);
    }
    std::vector<double> both = ab;
    both.insert(both.end(), ba.begin(), ba.end());
    const double p99 = bench::Percentile(both, 0.99);
    bench::Report("tap", "read to the other side, both ways, p99 (ms)", bench::Fixed(p99, 3), "<= 1",
                  bench::Judge(p99 <= 1.0));
    for (const auto& [name, samples] : {std::pair{"A to B", &ab}, std::pair{"B to A", &ba}}) {
        bench::Report("tap", std::string(name) + ", median / p99 / max (ms)",
                      bench::Fixed(bench::Median(*samples), 3) + " / " +
                          bench::Fixed(bench::Percentile(*samples, 0.99), 3) + " / " +
                          bench::Fixed(bench::Max(*samples), 3));
    }
    const std::uint64_t lost = tap.Forward(ETapSide::kA).Lost() + tap.Forward(ETapSide::kB).Lost();
    bench::Report("tap", "bytes lost", std::to_string(lost), "0", bench::Judge(lost == 0));
    return 0;
}
