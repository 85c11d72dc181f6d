#pragma once
// A driver that marks line errors and counts line faults, standing in for the C library's read
// and ioctl: while reads are scripted, each read on the pty slave `device` takes what the pty
// has (the test writes a byte there to wake the reader) and hands over the next scripted bytes
// instead; while counts are set, TIOCGICOUNT answers from them. Everything else goes to the
// real calls, so the pty answers TIOCGICOUNT with ENOTTY by default.
#include <linux/serial.h>
#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

struct CLineStandIn {
    // The scripted reads not yet taken.
    std::size_t Scripted();
    void Script(dev_t device, std::vector<unsigned char> read);
    void SetCounts(std::optional<serial_icounter_struct> counts);
};

CLineStandIn& LineStandIn();
