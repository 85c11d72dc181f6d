/*
 * Writes the content on a detached thread that shares CState with the CFileWriter, so either may
 * finish first. Run gathers items into pieces, puts them into the file, closes or discards it, and
 * then raises m_bEnded. The other methods only read or signal that state.
 */
#include "framework/FileWriter.h"

#include <atomic>
#include <thread>

#include "framework/TextFile.h"
#include "framework/WriteWatch.h"

namespace {

// Large enough that a write call costs little beside its bytes, small enough to stay out of
// sight in memory and to see a cancel soon.
constexpr std::size_t kPieceBytes = 1 << 20;

FileError Put(CStdioFile& file, const std::string& piece, bool bTextMode)
{
    return bTextMode ? file.WriteString(piece) : file.Write(piece);
}

}  // namespace

struct CFileWriter::CState {
    FileContent m_content;
    CWriteWatch m_watch;
    std::atomic<std::size_t> m_nWritten{0};
    std::atomic<bool> m_bEnded{false};
    // Set before m_bEnded, read once it is.
    FileError m_error = FileError::None;
    bool m_bCutShort = false;
};

CFileWriter::CFileWriter(const QString& path, FileContent content) : m_pState(std::make_shared<CState>())
{
    // Must precede the thread's start: Run and Items read the content without a lock.
    m_pState->m_content = std::move(content);
    std::thread([pState = m_pState, path] { Run(*pState, path); }).detach();
}

CFileWriter::~CFileWriter()
{
    Cancel();
}

void CFileWriter::Cancel()
{
    m_pState->m_watch.Cancel();
}

bool CFileWriter::Cancelled() const
{
    return m_pState->m_watch.Cancelled();
}

std::uint64_t CFileWriter::Steps() const
{
    return m_pState->m_watch.Steps();
}

std::size_t CFileWriter::ItemsWritten() const
{
    return m_pState->m_nWritten.load();
}

std::size_t CFileWriter::Items() const
{
    return m_pState->m_content.m_nItems;
}

bool CFileWriter::Ended() const
{
    return m_pState->m_bEnded.load();
}

FileError CFileWriter::Error() const
{
    return m_pState->m_error;
}

bool CFileWriter::CutShort() const
{
    return m_pState->m_bCutShort;
}

void CFileWriter::Run(CState& state, const QString& path)
{
    const FileContent& content = state.m_content;
    CStdioFile file;
    FileError error = file.Open(path, &state.m_watch);
    std::string piece = content.m_strHead;
    for (std::size_t i = 0; i < content.m_nItems && error == FileError::None && !state.m_watch.Cancelled(); ++i) {
        content.m_append(i, piece);
        state.m_watch.Step();
        // With an empty head and items of 100,000 bytes, the first put comes after item 11, and
        // the count jumps from 0 to 11.
        if (piece.size() >= kPieceBytes) {
            error = Put(file, piece, content.m_bTextMode);
            piece.clear();
            state.m_nWritten.store(i + 1);
        }
    }
    if (error == FileError::None && !state.m_watch.Cancelled())
        error = Put(file, piece, content.m_bTextMode);
    // Sampled once, so that CutShort agrees with what is done to the file even when a cancel
    // arrives during the close.
    state.m_bCutShort = state.m_watch.Cancelled();
    // Close sits in the initializer, so it runs after a failed write too; its error counts only if
    // none came earlier.
    if (state.m_bCutShort)
        file.Discard();
    else if (const FileError closeError = file.Close(); error == FileError::None)
        error = closeError;
    // Reaches the full count even after an error or a cancel, so it is no sign of success.
    state.m_nWritten.store(content.m_nItems);
    state.m_error = error;
    state.m_bEnded.store(true);
}
