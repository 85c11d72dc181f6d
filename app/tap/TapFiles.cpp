/*
 * Records frames to an optional CSV file and an optional pcap file. Open makes the files and their
 * headers, Write appends a frame to each, and Close or the destructor ends them. A null handle
 * stands for a file that was not asked for; Put counts it as success, so its callers need no case
 * for it.
 */
#include "app/tap/TapFiles.h"

#include "linelog/CsvExport.h"
#include "linelog/FrameText.h"
#include "linelog/PcapExport.h"

#include <cerrno>
#include <cstring>

namespace tap {

namespace {

std::FILE* Make(const std::string& path, std::string& error)
{
    // An error from the first file keeps the second from being made, so the first reason is the
    // one reported.
    if (path.empty() || !error.empty()) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) error = "cannot write '" + path + "': " + std::strerror(errno);
    return file;
}

}  // namespace

CTapFiles::~CTapFiles()
{
    Close();
}

std::string CTapFiles::Open(const std::string& csvPath, const std::string& pcapPath)
{
    std::string error;
    m_pCsv = Make(csvPath, error);
    m_pPcap = Make(pcapPath, error);
    if (error.empty() && !(Put(m_pCsv, linelog::CsvHeader()) && Put(m_pPcap, linelog::PcapHeader())))
        error = std::string("cannot write the file headers: ") + std::strerror(errno);
    return error;
}

bool CTapFiles::Put(std::FILE* file, const std::string& bytes)
{
    if (!file) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

bool CTapFiles::Write(const linelog::CFrame& frame)
{
    const linelog::CFrame* previous = m_previous ? &*m_previous : nullptr;
    const std::string row = linelog::CsvRow(frame, previous, linelog::LocalUtcOffset(frame.first.wallNs));
    std::string record;
    linelog::AppendPcapRecord(record, frame,
                              frame.direction == linedata::EDirection::kSent ? linelog::EPcapSide::kMaster
                                                                          : linelog::EPcapSide::kSlave);
    // Replaced only after the row is built, as previous points into it.
    m_previous = frame;
    return Put(m_pCsv, row) && Put(m_pPcap, record);
}

bool CTapFiles::Close()
{
    bool ok = true;
    // Both files are closed even if the first fails, and the null handles make a second Close
    // harmless.
    for (std::FILE** file : {&m_pCsv, &m_pPcap}) {
        if (*file && std::fclose(*file) != 0) ok = false;
        *file = nullptr;
    }
    return ok;
}

}  // namespace tap
