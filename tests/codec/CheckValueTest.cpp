#include "codec/CheckValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "codec/SendText.h"

namespace {

using namespace codec;

struct CheckCase {
    int m_nKind;
    std::string m_strSend;
    std::string m_strValue;
    std::optional<std::string> m_result;
};

const CheckCase kCheckCases[] = {
    {kModbusCrc, "abc", "", "\\49\\57"},
    {kModbusCrc, "123456789", "", "\\37\\4B"},
    {kModbusCrc, "\\01\\03\\00\\00\\00\\01", "", "\\84\\0A"},
    {kModbusCrc, "", "", "\\FF\\FF"},
    {kHexByte, "", "99", "\\63"},
    {kHexByte, "", "300", "\\2C"},
    {kHexByte, "", "-1", "\\FF"},
    {kHexByte, "", "12abc", "\\0C"},
    {kHexByte, "", "0x1F", "\\00"},
    {kHexByte, "", "", "\\00"},
    {kHexByte, "", "4294967297", "\\01"},
    {kHexHighLow, "", "99", "\\00\\63"},
    {kHexHighLow, "", "4660", "\\12\\34"},
    {kHexHighLow, "", "70000", "\\11\\70"},
    {kHexHighLow, "", "-2", "\\FF\\FE"},
    {kHexLowHigh, "", "99", "\\63\\00"},
    {kHexLowHigh, "", "4660", "\\34\\12"},
    {kHexLowHigh, "", "-2147483649", "\\FF\\FF"},
    {kIeeeFloat, "", "1.5", "\\3F\\C0\\00\\00"},
    {kIeeeFloat, "", "99", "\\42\\C6\\00\\00"},
    {kIeeeFloat, "", "-2.5", "\\C0\\20\\00\\00"},
    {kIeeeFloat, "", "0.1", "\\3D\\CC\\CC\\CD"},
    {kIeeeFloat, "", "", "\\00\\00\\00\\00"},
    {kIeeeFloat, "", "1e39", "\\7F\\80\\00\\00"},
    {kOmronFcs, "abc", "", "60*\\0D"},
    {kOmronFcs, "00RD00000001", "", "17*\\0D"},
    {kOmronFcs, "\\41\\00\\42", "", "41*\\0D"},
    {kOmronFcs, "", "", "00*\\0D"},
    // A double-byte character without a backslash byte counts as its two bytes.
    {kOmronFcs, "\xD6\xD0", "", "06*\\0D"},
    {kSumAsciiWithFirst, "\xD6\xD0", "", "A6"},
};

TEST(MakeCheckText, GivesTextOfEachKind)
{
    for (const CheckCase& c : kCheckCases)
        EXPECT_EQ(MakeCheckText(c.m_nKind, c.m_strSend, c.m_strValue), c.m_result)
            << "kind " << c.m_nKind << " send \"" << c.m_strSend << "\" value \""
            << c.m_strValue << '"';
}

// The four sums in the order of the kinds 6, 7, 8, 9.
TEST(MakeCheckText, SumsWithAndWithoutFirstByte)
{
    struct SumCase {
        std::string m_strSend;
        std::string m_results[4];
    };
    const SumCase cases[] = {
        {"abc", {"26", "C5", "\\26", "\\C5"}},
        {"a", {"61", "00", "\\61", "\\00"}},
        {"\\01\\00\\02", {"03", "02", "\\03", "\\02"}},
        {"\\FF\\FF", {"FE", "FF", "\\FE", "\\FF"}},
        {"", {"00", "00", "\\00", "\\00"}},
    };
    for (const SumCase& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(MakeCheckText(kSumAsciiWithFirst + i, c.m_strSend, ""), c.m_results[i])
                << "kind " << kSumAsciiWithFirst + i << " send \"" << c.m_strSend << '"';
}

TEST(MakeCheckText, KindOutsideListHasNoResult)
{
    for (int kind : {-1, int{kCheckKindCount}, 100, INT_MIN, INT_MAX})
        EXPECT_EQ(MakeCheckText(kind, "abc", "1"), std::nullopt) << "kind " << kind;
}

// A send text that gives no bytes (cut off, or longer than the buffer) leaves nothing to
// compute over: no result, except the FCS, which counts no bytes. The value kinds ignore it.
TEST(MakeCheckText, UnparsableSendText)
{
    for (const std::string& send : {std::string("abc\\"), std::string(1024, 'a')}) {
        for (int kind : {kModbusCrc, kSumAsciiWithFirst, kSumAsciiSkipFirst, kSumBinaryWithFirst,
                         kSumBinarySkipFirst})
            EXPECT_EQ(MakeCheckText(kind, send, "1"), std::nullopt) << "kind " << kind;
        EXPECT_EQ(MakeCheckText(kOmronFcs, send, "1"), "00*\\0D");
        EXPECT_EQ(MakeCheckText(kHexByte, send, "99"), "\\63");
        EXPECT_EQ(MakeCheckText(kIeeeFloat, send, "1.5"), "\\3F\\C0\\00\\00");
    }
}

// A MODBUS frame closed by its CRC has a CRC of 0 over the whole: checks the byte order of the
// inserted text together with the escapes it is written in.
TEST(MakeCheckText, CrcClosesFrame)
{
    for (const char* frame : {"\\01\\03\\00\\00\\00\\01", "\\11\\05\\00\\AC\\FF\\00",
                                     "\\00", "\\FF\\FF\\FF", "abc"}) {
        const auto crc = MakeCheckText(kModbusCrc, frame, "");
        ASSERT_TRUE(crc);
        unsigned char buf[kSendBufSize];
        int count = 0;
        ASSERT_TRUE(ParseSendText(std::string(frame) + *crc, buf, &count));
        EXPECT_EQ(CalcModbusCrc(buf, count), 0) << frame;
    }
}

TEST(CalcModbusCrc, ExchangesBytesAndIgnoresNonPositiveCount)
{
    const unsigned char check[] = "123456789";
    EXPECT_EQ(CalcModbusCrc(check, 9), 0x374B);
    EXPECT_EQ(CalcModbusCrc(check, 0), 0xFFFF);
    EXPECT_EQ(CalcModbusCrc(check, -5), 0xFFFF);
    EXPECT_EQ(CalcModbusCrc(nullptr, 0), 0xFFFF);
    const unsigned char zeros[] = {0x00, 0x00};
    EXPECT_EQ(CalcModbusCrc(zeros, 2), 0x01B0);
}

}  // namespace
