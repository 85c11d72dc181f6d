#pragma once
// The files the tap records to: CSV and pcap, each frame appended as it closes and the file
// flushed, so that what is written survives the end of the run, however it ends.
#include "linelog/Frame.h"

#include <cstdio>
#include <optional>
#include <string>

namespace tap {

class CTapFiles {
public:
    CTapFiles() = default;
    ~CTapFiles();
    CTapFiles(const CTapFiles&) = delete;
    CTapFiles& operator=(const CTapFiles&) = delete;

    // Makes the files (an empty path: none) and writes their headers; the reason it could not.
    std::string Open(const std::string& csvPath, const std::string& pcapPath);
    // Appends one frame to each; false when a write failed.
    bool Write(const linelog::CFrame& frame);
    // Closes both; false when the last bytes could not be written.
    bool Close();

private:
    bool Put(std::FILE* file, const std::string& bytes);

    std::FILE* m_pCsv = nullptr;
    std::FILE* m_pPcap = nullptr;
    std::optional<linelog::CFrame> m_previous;  // the CSV's delta is counted from it
};

}  // namespace tap
