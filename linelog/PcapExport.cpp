/*
 * Writes frames to a capture file through libpcap, using a handle that is tied to no device. Each
 * frame becomes a packet header plus its bytes, and write errors are collected once at the end,
 * before the file is closed.
 */
#include "linelog/PcapExport.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace linelog {

namespace {

// Larger than any frame: received frames stop at the log's bound, sent ones at the send buffer.
constexpr int kSnapLength = 262144;

struct PcapClose {
    void operator()(pcap_t* handle) const { pcap_close(handle); }
};

pcap_pkthdr Header(const Frame& frame)
{
    pcap_pkthdr header{};
    // With nanosecond precision the field named tv_usec carries nanoseconds.
    header.ts.tv_sec = static_cast<time_t>(frame.first.monoNs / 1'000'000'000);
    // 1,500,000,000 ns becomes 1 s here and 500,000,000 in this field.
    header.ts.tv_usec = static_cast<suseconds_t>(frame.first.monoNs % 1'000'000'000);
    header.caplen = static_cast<bpf_u_int32>(frame.bytes.size());
    header.len = header.caplen;
    return header;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

}  // namespace

bool WritePcap(const std::string& path, const std::deque<Frame>& frames, std::string* error)
{
    const std::unique_ptr<pcap_t, PcapClose> handle(
        pcap_open_dead_with_tstamp_precision(kPcapLinkType, kSnapLength, PCAP_TSTAMP_PRECISION_NANO));
    if (!handle) return Fail(error, std::strerror(ENOMEM));
    pcap_dumper_t* dumper = pcap_dump_open(handle.get(), path.c_str());
    // The text belongs to the handle, and Fail copies it before the handle is closed on return.
    if (!dumper) return Fail(error, pcap_geterr(handle.get()));
    for (const Frame& frame : frames) {
        const pcap_pkthdr header = Header(frame);
        pcap_dump(reinterpret_cast<u_char*>(dumper), &header, frame.bytes.data());
    }
    // pcap_dump returns no status, so failed writes show up in the flush or the stream's error
    // flag. Clearing errno keeps an older error from being reported.
    errno = 0;
    const bool flushed = pcap_dump_flush(dumper) == 0 && !std::ferror(pcap_dump_file(dumper));
    // Saved now because closing the file may change errno.
    const int flushError = errno;
    pcap_dump_close(dumper);
    return flushed || Fail(error, std::strerror(flushError != 0 ? flushError : EIO));
}

}  // namespace linelog
