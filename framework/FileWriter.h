#pragma once
// Writes a file on a thread of its own, from content made piece by piece there, so that the
// windows never wait for a slow destination and a large file never stands whole in memory.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

#include <QString>

#include "framework/FileError.h"
#include "framework/WriteCancel.h"

// What goes into the file: the head, then each item's bytes. The content owns what it reads
// (a copy taken when the write starts), since it is read on the writing thread.
struct FileContent {
    std::string m_strHead;
    std::size_t m_nItems = 0;
    // Appends item `nItem`'s bytes to `out`.
    std::function<void(std::size_t nItem, std::string& out)> m_append;
    bool m_bTextMode = false;  // each '\n' is stored as "\r\n", as CStdioFile::WriteString does
};

class CFileWriter {
public:
    // Starts writing `content` to `path` (see CStdioFile); `onEnd` is called on the writing
    // thread once the write has ended, whatever the end.
    CFileWriter(const QString& path, FileContent content, std::function<void()> onEnd);
    // Cancels what is left and waits for the thread: a replaced file stays as it was.
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    void Cancel() { m_cancel.Cancel(); }
    // Once Ended: the cancel came before the file was complete, which was then discarded.
    bool CutShort() const { return m_bCutShort; }
    std::size_t ItemsWritten() const { return m_nWritten.load(); }
    std::size_t Items() const { return m_content.m_nItems; }
    bool Ended() const { return m_bEnded.load(); }
    // Once Ended: None when every byte and the close succeeded.
    FileError Error() const { return m_error; }

private:
    void Run(const QString& path);

    FileContent m_content;
    std::function<void()> m_onEnd;
    CWriteCancel m_cancel;
    std::atomic<std::size_t> m_nWritten{0};
    std::atomic<bool> m_bEnded{false};
    FileError m_error = FileError::None;
    bool m_bCutShort = false;
    std::thread m_thread;
};
