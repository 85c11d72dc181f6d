#pragma once
// The line reader: a thread (its read loop's) waits on an open port's descriptor, reads what
// arrives at once and stamps each read. Each read is kept once, as a chunk; the port's Read and the line log
// each take from the chunks at their own offset, and a chunk goes once both are done with it.
//
// The two take at their own pace. Bytes wait for Read up to kQueueBytes, as they would wait in
// a driver. What comes beyond that waits in the driver while Read is held to its queue (the
// reader stops, as a full driver holds back a pty's writer), or else is dropped for Read alone
// (and counted), as a full driver drops it, and the log still gets it. While the log has not
// taken kUntakenBytes' worth of chunks, the reader stops, so the bytes wait in the driver;
// nothing is dropped for the log.
//
// A port that nothing will Read (the tap's) keeps nothing for it: each read is the log's alone,
// and nothing is held or dropped for Read.
//
// The port object uses it from one thread; the chunks, the two offsets and the hang-up flag are
// the only state shared with the loop's thread, all behind one lock.
#include "linedata/Chunk.h"
#include "linedata/Unmark.h"
#include "serial/LineForward.h"
#include "serial/LineSettings.h"
#include "serial/LineWake.h"
#include "serial/ReadLoop.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace serial {

// Whether the port's Read takes the bytes, or the line log alone does.
enum class EReadUse { kRead, kLogOnly };

class CLineReader {
public:
    static constexpr std::size_t kQueueBytes = 65536;
    // What the chunks the log has not taken may hold, their records counted: a window thread
    // held for the 10 s a write may take keeps up with a line of 1-byte reads at 115200 or
    // with 3,000,000 baud in large reads.
    static constexpr std::size_t kUntakenBytes = 16 * 1024 * 1024;
    // The read loop's thread's name, as ps, top and a debugger show it.
    static constexpr const char* kThreadName = "line reader";

    // Reads `fd`, which stays owned by the caller and open until this ends, in `loop`'s thread,
    // or in a loop of its own when none is given; none when the thread cannot be started.
    // `wake`, when given, hears of each arrival and of the hang-up, and outlives this.
    // `forward`, when given, gets each read's bytes from the thread as soon as they are read,
    // and outlives this. With kLogOnly, Read gets nothing.
    static std::unique_ptr<CLineReader> Start(int fd, const CLineConfig& line, CLineWake* wake = nullptr,
                                              CLineForward* forward = nullptr, EReadUse use = EReadUse::kRead,
                                              std::shared_ptr<CReadLoop> loop = nullptr);
    // Returns once the loop no longer reads for it; what is kept is lost with it.
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // The port's Read: at most `count` of the bytes waiting for it, oldest first; never waits.
    // `pLast`, when given, gets the stamp of the read that brought the last byte taken, and is
    // left as it was when none is.
    unsigned Read(void* buffer, unsigned count, linedata::CStamp* pLast = nullptr);
    // The bytes waiting for Read: those kept and those still in the driver.
    std::size_t Waiting() const;
    // Bytes that came while kQueueBytes were waiting for Read, which Read never gets.
    std::uint64_t DroppedForRead() const;
    // On: a full Read queue stops the reader, so nothing is dropped for Read (a view that takes
    // its bytes). Off, as at the start: the reader goes on for the log (a paused view).
    void HoldForRead(bool on);

    // Hands each chunk the log has not taken to `take`, oldest first. It runs under the lock
    // that the reader thread needs to keep the next read, so it must be brief.
    void TakeChunks(const std::function<void(const linedata::CChunk&)>& take);

    // The thread saw a hang-up or an error on the descriptor, and reads it no more.
    bool HasHungUp() const { return m_bHungUp; }

private:
    // A read, and the part of it that still waits for Read: its bytes from readAt to readEnd.
    // Bytes past readEnd came while Read's queue was full.
    struct Kept {
        linedata::CChunk chunk;
        std::size_t readAt = 0;
        std::size_t readEnd = 0;
    };
    // What a chunk holds beside its bytes: its record, and its bytes' allocation.
    static constexpr std::size_t kChunkCost = sizeof(Kept) + 16;

    friend class CReadLoop;

    CLineReader(int fd, const CLineConfig& line, CLineWake* wake, CLineForward* forward, EReadUse use);
    bool IsHeld() const;
    // The loop's side: arms the descriptor in `pollFd` (its entry `id`) for what it waits for
    // now, false when it cannot; serves what the wait saw on it, false once it has hung up.
    bool Arm(int pollFd, std::uint64_t id);
    bool Serve(short seen);
    void ReadArrived();
    std::optional<unsigned> ReadAndKeep(unsigned char* buffer, std::vector<std::uint32_t>& breaks);
    unsigned Keep(linedata::CChunk&& chunk);
    void Forget();
    void Wake();

    const int m_nFd;
    const CLineConfig m_line;
    CLineWake* const m_pLineWake;
    CLineForward* const m_pForward;
    const bool m_bLogOnly;
    std::shared_ptr<CReadLoop> m_loop;
    // The thread's alone: the events the descriptor is watched for (-1 before the first wait),
    // and whether an edge was taken with bytes perhaps left in the driver.
    short m_nArmed = -1;
    bool m_bEdgeTaken = false;
    // The thread's alone: what the driver marks is undone before anything keeps the bytes.
    const bool m_bUnmark;
    linedata::CUnmarker m_unmarker;
    mutable std::mutex m_mutex;
    std::deque<Kept> m_kept;
    std::size_t m_nReadAt = 0;  // the first chunk that may hold bytes for Read
    std::size_t m_nLogAt = 0;   // the first chunk the log has not taken
    std::size_t m_nQueued = 0;  // bytes waiting for Read
    std::size_t m_nUntaken = 0; // what the chunks from m_nLogAt on hold, kChunkCost each included
    std::uint64_t m_nDroppedForRead = 0;
    bool m_bHoldForRead = false;
    std::atomic<bool> m_bHungUp{false};
};

}  // namespace serial
