#pragma once
// The words that name the parity and stop-bits codes, indexed by code: the entries of the COM
// page's lists and the words of the status title are these same words.

namespace res {

inline constexpr const char* kParityWords[] = {"无校验", "奇校验", "偶校验"};
inline constexpr const char* kStopBitsWords[] = {"1位", "1.5位", "2位"};

}  // namespace res
