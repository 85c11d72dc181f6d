#pragma once
// The simulated controller: MODBUS RTU slave 1 and Omron Host Link unit 00 on one line. It
// answers well-formed requests addressed to it and, as a real controller, stays silent on
// everything else (wrong CRC or FCS, another slave or unit, unknown frames).
#include "tools/FrameSplitter.h"
#include "tools/Registers.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <modbus.h>

namespace sim {

class CSimController {
public:
    // Time the line must stay silent to end a frame. A pseudo-terminal has no character
    // timing of its own, so this is a floor well above 3.5 characters at common rates.
    static constexpr std::chrono::milliseconds kInterFrameSilence{20};

    CSimController(const CSimController&) = delete;
    CSimController& operator=(const CSimController&) = delete;
    ~CSimController();

    // A controller that serves on `lineFd`, which stays the caller's; null when libmodbus
    // cannot make its context or tables, with the reason in strError.
    static std::unique_ptr<CSimController> Create(int lineFd, std::string& strError);

    // Serves until `stopFd` becomes readable (returns true) or the line fails (false, with
    // the reason in strError).
    bool Run(int stopFd, std::string& strError);

private:
    explicit CSimController(int lineFd) : m_nLineFd(lineFd) {}

    // Reads what has arrived and answers the frames it completes; false when the line fails.
    bool OnReadable(std::string& strError);
    void OnFrame(const Frame& frame);
    void SendAll(const std::string& bytes);

    int m_nLineFd = -1;
    modbus_t* m_ctx = nullptr;
    MappingPtr m_mapping;
    CFrameSplitter m_splitter;
    std::uint32_t m_nAnswered = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace sim
