#pragma once
// Writes a file on a thread of its own, from content made piece by piece there, so that the
// windows never wait for a slow destination and a large file never stands whole in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "framework/FileError.h"

// What goes into the file: the head, then each item's bytes. The content owns what it reads
// (a copy taken when the write starts), since it is read on the writing thread.
struct FileContent {
    std::string m_strHead;
    std::size_t m_nItems = 0;
    // Appends item `nItem`'s bytes to `out`.
    std::function<void(std::size_t nItem, std::string& out)> m_append;
    bool m_bTextMode = false;  // each '\n' is stored as "\r\n", as CStdioFile::WriteString does
};

// The writing thread owns what it writes from and ends on its own: a writer given up on, whose
// destination has stopped answering, may outlive this object, and discards its file once the
// destination answers again.
class CFileWriter {
public:
    // Starts writing `content` to `path` (see CStdioFile).
    CFileWriter(const QString& path, FileContent content);
    // Cancels what is left, without waiting for it.
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    void Cancel();
    bool Cancelled() const;
    // Grows with each item made and each byte written: while it stays, the write waits on its
    // destination.
    std::uint64_t Steps() const;
    std::size_t ItemsWritten() const;
    std::size_t Items() const;
    bool Ended() const;
    // Once Ended: None when every byte and the close succeeded.
    FileError Error() const;
    // Once Ended: the cancel came before the file was complete, which was then discarded.
    bool CutShort() const;

private:
    struct CState;
    static void Run(CState& state, const QString& path);

    std::shared_ptr<CState> m_pState;
};
