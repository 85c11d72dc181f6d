#include "framework/FileWriter.h"

#include "framework/TextFile.h"

namespace {

// Large enough that a write call costs little beside its bytes, small enough to stay out of
// sight in memory and to see a cancel soon.
constexpr std::size_t kPieceBytes = 1 << 20;

FileError Put(CStdioFile& file, const std::string& piece, bool bTextMode)
{
    return bTextMode ? file.WriteString(piece) : file.Write(piece);
}

}  // namespace

CFileWriter::CFileWriter(const QString& path, FileContent content, std::function<void()> onEnd)
    : m_content(std::move(content)), m_onEnd(std::move(onEnd)), m_thread([this, path] { Run(path); })
{
}

CFileWriter::~CFileWriter()
{
    Cancel();
    m_thread.join();
}

void CFileWriter::Run(const QString& path)
{
    CStdioFile file;
    FileError error = file.Open(path, &m_cancel);
    std::string piece = std::move(m_content.m_strHead);
    for (std::size_t i = 0; i < m_content.m_nItems && error == FileError::None && !m_cancel.Cancelled(); ++i) {
        m_content.m_append(i, piece);
        if (piece.size() >= kPieceBytes) {
            error = Put(file, piece, m_content.m_bTextMode);
            piece.clear();
            m_nWritten.store(i + 1);
        }
    }
    if (error == FileError::None && !m_cancel.Cancelled())
        error = Put(file, piece, m_content.m_bTextMode);
    m_bCutShort = m_cancel.Cancelled();
    if (m_bCutShort)
        file.Discard();
    else if (const FileError closeError = file.Close(); error == FileError::None)
        error = closeError;
    m_nWritten.store(m_content.m_nItems);
    m_error = error;
    m_bEnded.store(true);
    m_onEnd();
}
