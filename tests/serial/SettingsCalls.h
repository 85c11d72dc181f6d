#pragma once
// The settings requests this test program makes, recorded by standing in for the C library's
// ioctl and tcsetattr: each entry is one call that changed a line's settings.
#include <ostream>
#include <vector>

enum class ESettingsCall {
    kTcsetattr,
    kTermiosIoctl,   // TCSETS and its drain and flush forms
    kTermios2Ioctl,  // TCSETS2 and its forms
};

struct CSettingsCall {
    ESettingsCall m_kind;
    unsigned m_nRate;  // the rate by number (BOTHER), else 0

    bool operator==(const CSettingsCall&) const = default;
    friend void PrintTo(const CSettingsCall& call, std::ostream* out)
    {
        *out << "kind " << static_cast<int>(call.m_kind) << " rate " << call.m_nRate;
    }
};

std::vector<CSettingsCall>& SettingsCalls();
