#pragma once
// The program's own user-interface texts. They are UTF-8 here; Gbk() gives the code-page bytes
// that the system's text handling works in.
#include <string>

namespace texts {

inline constexpr const char* kContinuousSend = "连续发送";
inline constexpr const char* kStopSending = "停止发送";
inline constexpr const char* kOpenFailed = "COM口初始化失败";
inline constexpr const char* kColAddress = "地址";
inline constexpr const char* kColData = "数据";
inline constexpr const char* kColChars = "字符";
// Column widths are the widths of these samples.
inline constexpr const char* kSampleAddress = "1234567890";
inline constexpr const char* kSampleData =
    "０ FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ０";
inline constexpr const char* kSampleChars = "１２３４５６７８９０１２３４５６";

std::string Gbk(const char* utf8);

}  // namespace texts
