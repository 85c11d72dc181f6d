/*
 * Turns Host Link requests and replies into one-line Chinese descriptions and compares the text.
 * Each table row is one exchange: the request is decoded and described alone, then the reply is
 * decoded and described against it, since a reply carries no word address of its own. A whole
 * frame with bad fields must still show the fields that could be read, while text that is no frame
 * must give an empty description.
 */
#include "polling/HostLinkDecode.h"

#include <gtest/gtest.h>

#include "LogFrames.h"

namespace polling {
namespace {

struct Exchange {
    const char* name;
    const char* request;
    const char* reply;
    // Words appear as their hex digits, then unsigned, then signed: FFFF gives 65535 and -1.
    // Addresses and counts are decimal digits, so 0010 is word 10.
    const char* requestText;
    const char* replyText;
};

// The FCS digits are not checked here: the line log's check does that.
const Exchange kExchanges[] = {
    {"read DM", "@00RD0000000257*\r", "@00RD0000150329FF*\r", "单元00 RD 读DM区 字0 数量2",
     "单元00 RD 读DM区 结束码00 正常完成 [0] 0015 21 21 [1] 0329 809 809"},
    {"read HR", "@01RH0010000100*\r", "@01RH00FFFF00*\r", "单元01 RH 读HR区 字10 数量1",
     "单元01 RH 读HR区 结束码00 正常完成 [10] FFFF 65535 -1"},
    {"write DM", "@00WD0100123400*\r", "@00WD0000*\r", "单元00 WD 写DM区 字100 1234 4660 4660",
     "单元00 WD 写DM区 结束码00 正常完成"},
    {"address over", "@00RD9999000200*\r", "@00RD0400*\r", "单元00 RD 读DM区 字9999 数量2",
     "单元00 RD 读DM区 结束码04 地址超出范围"},
    {"not in RUN", "@00WR0000000100*\r", "@00WR0100*\r", "单元00 WR 写IR/SR区 字0 0001 1 1",
     "单元00 WR 写IR/SR区 结束码01 RUN模式下不能执行"},
    {"FCS refused", "@00RD0000000100*\r", "@00RD1300*\r", "单元00 RD 读DM区 字0 数量1",
     "单元00 RD 读DM区 结束码13 FCS错误"},
    {"other unit", "@00RD0000000100*\r", "@01RD00000100*\r", "单元00 RD 读DM区 字0 数量1",
     "单元01 RD 读DM区 结束码00 正常完成 0001 1 1 与请求不符"},
    {"unknown header", "@00QQ00*\r", "@00QQ1600*\r", "单元00 QQ 格式不符", "单元00 QQ 结束码16 命令不支持 格式不符"},
    // A field is exactly its digits; a byte that is not text shows as the send text writes it.
    {"sign in the unit", "@-1RD0000000200*\r", "@-1RD00001500*\r", "RD 读DM区 字0 数量2 格式不符",
     "RD 读DM区 结束码00 正常完成 0015 21 21 格式不符"},
    {"sign in the count", "@00RD0000-00200*\r", "@00RD0000*\r", "单元00 RD 读DM区 字0 格式不符",
     "单元00 RD 读DM区 结束码00 正常完成"},
    {"sign in a word", "@00RD0000000200*\r", "@00RD00-FFF001500*\r", "单元00 RD 读DM区 字0 数量2",
     "单元00 RD 读DM区 结束码00 正常完成 格式不符"},
    {"sign in the end code", "@00WD0100123400*\r", "@00WD-000*\r", "单元00 WD 写DM区 字100 1234 4660 4660",
     "单元00 WD 写DM区 格式不符"},
    {"header not text", "@00\xFF\\00*\r", "@00\xFF\\1600*\r", "单元00 \\FF\\\\ 格式不符",
     "单元00 \\FF\\\\ 结束码16 命令不支持 格式不符"},
    {"no room for the fields", "@00*\r", "@0000*\r", "格式不符", "单元00 格式不符"},
};

TEST(HostLinkDecode, DescribesRequestsAndReplies)
{
    for (const Exchange& e : kExchanges) {
        SCOPED_TRACE(e.name);
        const CHostLinkPdu request = DecodeHostLinkRequest(logtest::Text(e.request));
        EXPECT_EQ(DescribeHostLink(request, nullptr), e.requestText);
        // The word numbers come from the request: "read HR" asked from word 10, so its one word is
        // shown as [10]. A reply from another unit gets no number.
        const CHostLinkPdu reply = DecodeHostLinkReply(logtest::Text(e.reply), request);
        EXPECT_EQ(DescribeHostLink(reply, &request), e.replyText);
    }
}

// Codes are written in hex, so the digits 13 in a frame are 0x13 here. The last entry, 0x20, is a
// code without a name, which gives an empty text.
TEST(HostLinkDecode, EndCodeNames)
{
    const std::pair<int, const char*> names[] = {
        {0x00, "正常完成"}, {0x01, "RUN模式下不能执行"}, {0x02, "MONITOR模式下不能执行"},
        {0x03, "UM写保护"}, {0x04, "地址超出范围"}, {0x0B, "PROGRAM模式下不能执行"},
        {0x13, "FCS错误"}, {0x14, "格式错误"}, {0x15, "数据错误"}, {0x16, "命令不支持"},
        {0x18, "帧长度错误"}, {0x19, "不能执行"}, {0xA3, "传输中止: FCS错误"}, {0x20, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(HostLinkEndCodeName(code), name) << code;
}

TEST(HostLinkDecode, NotAHostLinkFrame)
{
    // In turn: nothing at all, no terminator, no leading @, and no carriage return after the *.
    for (const char* text : {"", "@00RD", "00RD0000000157*\r", "@00RD00000001*"})
        EXPECT_EQ(DescribeHostLink(DecodeHostLinkRequest(logtest::Text(text)), nullptr), "") << text;
}

}  // namespace
}  // namespace polling
