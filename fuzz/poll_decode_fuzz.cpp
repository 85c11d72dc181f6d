// The poll log fed any sequence of frames, each checked as the line log checks it, then paired
// and decoded as the frame window shows it. The first byte picks the protocol the frames are
// checked against; then come frames, each a head byte, a length byte and that many bytes (see
// Next). After each frame, what its decoded text says must be so:
//   - the text and the export's cells are valid UTF-8;
//   - every address shown is within 0-65535, and the registers' addresses count up by one;
//   - each register shows one word, in hex, unsigned and signed;
//   - a MODBUS read reply shows as many registers as its byte count says, the words of its
//     frame, or it is flagged; unflagged, the reply of a request shows the registers it asked;
//   - a Host Link reply shows the words of its frame, or it is flagged;
//   - a reply and its request name each other in the pairing.
// The log keeps at most kKept frames, trimmed from the oldest as the line log drops them.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/CheckValue.h"
#include "codec/HexDigits.h"
#include "fuzz/FuzzRequire.h"
#include "linelog/FrameCheck.h"
#include "polling/PollLog.h"
#include "polling/PollText.h"

namespace {

using linedata::EDirection;
using linelog::CFrame;
using polling::EPairMark;

constexpr std::size_t kKept = 64;
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kByteNs = 87'000;  // one byte at 115200 baud
constexpr std::int64_t kAddressEnd = 0x10000;

constexpr linelog::EProtocol kProtocols[] = {linelog::EProtocol::kAutomatic, linelog::EProtocol::kModbusRtu,
                                            linelog::EProtocol::kHostLink, linelog::EProtocol::kNone};

// How a frame's bytes are made from the input: as they are, closed by a MODBUS CRC, framed as
// Host Link with its FCS, or the last sent frame again (a two-wire line's echo).
enum class EForm { kRaw, kModbus, kHostLink, kRepeat };

std::vector<std::uint8_t> WithModbusCrc(std::vector<std::uint8_t> bytes)
{
    const unsigned short crc = codec::CalcModbusCrc(bytes.data(), static_cast<int>(bytes.size()));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return bytes;
}

std::vector<std::uint8_t> AsHostLink(std::span<const std::uint8_t> body)
{
    std::string text = "@";
    text.append(body.begin(), body.end());
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    codec::AppendHexByte(text, codec::CalcOmronFcs(data, static_cast<int>(text.size())));
    text += "*\r";
    return {text.begin(), text.end()};
}

// The next frame: head bit 0 says received, bits 1-2 the form, bits 3-7 the silence before it
// in steps of 40 ms (past the pairing's time-out of 1 s at the top).
std::optional<CFrame> Next(std::span<const std::uint8_t> input, std::size_t& at, const CFrame& last,
                          const std::vector<std::uint8_t>& lastSent)
{
    if (at + 2 > input.size())
        return std::nullopt;
    const std::uint8_t head = input[at];
    const std::size_t length = std::min<std::size_t>(input[at + 1], input.size() - at - 2);
    const auto body = input.subspan(at + 2, length);
    at += 2 + length;
    CFrame frame;
    frame.index = last.index + 1;
    frame.direction = head & 1 ? EDirection::kReceived : EDirection::kSent;
    switch (static_cast<EForm>((head >> 1) & 3)) {
    case EForm::kRaw: frame.bytes.assign(body.begin(), body.end()); break;
    case EForm::kModbus: frame.bytes = WithModbusCrc({body.begin(), body.end()}); break;
    case EForm::kHostLink: frame.bytes = AsHostLink(body); break;
    case EForm::kRepeat: frame.bytes = lastSent; break;
    }
    frame.first.monoNs = last.last.monoNs + kMs + (head >> 3) * 40 * kMs;
    frame.last.monoNs = frame.first.monoNs + static_cast<std::int64_t>(frame.bytes.size()) * kByteNs;
    frame.first.wallNs = frame.first.monoNs;
    frame.last.wallNs = frame.last.monoNs;
    return frame;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t tail = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1
                               : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xF0 && lead < 0xF5 ? 3 : 4;
        if (tail == 4 || i + tail >= text.size())
            return false;
        std::uint32_t code = tail == 0 ? lead : lead & (0x3F >> tail);
        for (std::size_t k = 1; k <= tail; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if ((byte & 0xC0) != 0x80)
                return false;
            code = code << 6 | (byte & 0x3F);
        }
        constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[tail] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        i += tail + 1;
    }
    return true;
}

// The number that all of `text` spells in decimal digits; one too long to read counts as past
// the last address.
std::optional<std::int64_t> Decimal(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    return text.size() > 9 ? kAddressEnd : std::stoll(std::string(text));
}

// Four hex digits, as a Host Link word is written on the line (either case) and, in upper
// case, as the texts show a word.
std::optional<int> HexWord(std::string_view text, bool bUpperOnly = true)
{
    const char* digits = bUpperOnly ? "0123456789ABCDEF" : "0123456789ABCDEFabcdef";
    if (text.size() != 4 || text.find_first_not_of(digits) != text.npos)
        return std::nullopt;
    return std::stoi(std::string(text), nullptr, 16);
}

// What a decoded text shows, read back from its words.
struct Shown {
    std::vector<std::int64_t> addresses;  // every address: "[0]", "地址0", "字0"
    std::vector<std::int64_t> indexed;    // the "[0]" ones, in order
    std::vector<int> words;               // each register's word
    std::optional<std::int64_t> byteCount;
    bool bWordsAgree = true;              // each word's three forms agree
};

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void ReadAddress(std::string_view word, Shown& shown)
{
    for (const std::string_view label : {"地址", "字"})
        if (word.starts_with(label))
            if (const auto address = Decimal(word.substr(label.size())))
                shown.addresses.push_back(*address);
    if (word.size() > 2 && word.front() == '[' && word.back() == ']')
        if (const auto address = Decimal(word.substr(1, word.size() - 2))) {
            shown.addresses.push_back(*address);
            shown.indexed.push_back(*address);
        }
}

Shown Read(std::string_view text)
{
    Shown shown;
    const std::vector<std::string_view> words = Words(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        ReadAddress(words[i], shown);
        if (words[i].ends_with("字节") && words[i].size() > 6)
            shown.byteCount = Decimal(words[i].substr(0, words[i].size() - 6));
        const std::optional<int> word = HexWord(words[i]);
        if (!word || i + 2 >= words.size())
            continue;
        shown.words.push_back(*word);
        shown.bWordsAgree = shown.bWordsAgree && words[i + 1] == std::to_string(*word) &&
                            words[i + 2] == std::to_string(static_cast<std::int16_t>(*word));
        i += 2;
    }
    return shown;
}

bool Has(std::string_view text, std::string_view part)
{
    return text.find(part) != text.npos;
}

void CheckAddresses(const Shown& shown)
{
    for (const std::int64_t address : shown.addresses)
        Require(address >= 0 && address < kAddressEnd);
    for (std::size_t i = 1; i < shown.indexed.size(); ++i)
        Require(shown.indexed[i] == shown.indexed[i - 1] + 1);
    Require(shown.bWordsAgree);
}

// A MODBUS read reply shows its byte count and then as many registers, the frame's own.
void CheckModbusReply(const CFrame& frame, std::string_view text, const Shown& shown)
{
    const std::uint8_t function = frame.bytes.size() >= 2 ? frame.bytes[1] : 0;
    if (!text.starts_with("从站") || !shown.byteCount || (function != 0x03 && function != 0x04 && function != 0x17))
        return;
    if (Has(text, "字节数为奇数")) {
        Require(*shown.byteCount % 2 == 1 && shown.words.empty());
        return;
    }
    Require(static_cast<std::size_t>(*shown.byteCount) + 5 == frame.bytes.size());
    Require(shown.words.size() * 2 == static_cast<std::size_t>(*shown.byteCount));
    for (std::size_t i = 0; i < shown.words.size(); ++i)
        Require(shown.words[i] == (frame.bytes[3 + 2 * i] << 8 | frame.bytes[4 + 2 * i]));
}

// A reply that answers its request with no flag shows the registers the request asked for.
void CheckAnswersRequest(std::string_view text, const Shown& shown, std::string_view requestText)
{
    const std::size_t head = text.find(' ', text.find(' ') + 1);  // "从站1 功能03"
    if (!text.starts_with("从站") || head == text.npos || !requestText.starts_with(text.substr(0, head)) ||
        !shown.byteCount || !(Has(text, "功能03") || Has(text, "功能04") || Has(text, "功能17")))
        return;
    for (const std::string_view flag : {"不符", "字节数为奇数", "地址越界"})
        if (Has(text, flag) || Has(requestText, flag))
            return;
    const std::vector<std::string_view> words = Words(requestText);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].starts_with("地址") && words[i + 1].starts_with("数量")) {
            const auto start = Decimal(words[i].substr(std::string_view("地址").size()));
            const auto count = Decimal(words[i + 1].substr(std::string_view("数量").size()));
            Require(start && count && static_cast<std::int64_t>(shown.words.size()) == *count);
            Require(shown.words.empty() || (!shown.indexed.empty() && shown.indexed.front() == *start));
            return;
        }
}

// A Host Link reply with no flag shows the words its frame carries after the end code.
void CheckHostLinkReply(const CFrame& frame, std::string_view text, const Shown& shown)
{
    const std::vector<std::uint8_t>& bytes = frame.bytes;
    if (text.empty() || text.starts_with("从站") || Has(text, "格式不符") || !Has(text, "结束码"))
        return;
    Require(bytes.size() >= 11);
    if (bytes[3] == 'M' && bytes[4] == 'S')  // the status reply's data is not words
        return;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()) + 7, bytes.size() - 11);
    Require(data.size() == 4 * shown.words.size());
    for (std::size_t i = 0; i < shown.words.size(); ++i)
        Require(HexWord(data.substr(4 * i, 4), false) == shown.words[i]);
}

void CheckPairing(const polling::CPollLog& log, const std::deque<CFrame>& frames)
{
    for (const CFrame& frame : frames) {
        const polling::CPair pair = log.PairOf(frame.index);
        if (pair.mark != EPairMark::kReply && pair.mark != EPairMark::kAnswered)
            continue;
        if (pair.partner < frames.front().index)
            continue;
        const polling::CPair other = log.PairOf(pair.partner);
        Require(other.partner == frame.index && other.responseNs == pair.responseNs);
        Require(other.mark == (pair.mark == EPairMark::kReply ? EPairMark::kAnswered : EPairMark::kReply));
    }
}

void CheckFrame(const polling::CPollLog& log, const std::deque<CFrame>& frames)
{
    const CFrame& frame = frames.back();
    for (const std::string& cell : polling::CsvCells(log, frame.index))
        Require(IsUtf8(cell));
    const polling::CFrameNote* note = log.Note(frame.index);
    Require(note != nullptr);
    const std::string& text = note->text;
    Require(IsUtf8(text));
    const Shown shown = Read(text);
    CheckAddresses(shown);
    const polling::CPair pair = log.PairOf(frame.index);
    if (frame.direction == EDirection::kSent || pair.mark == EPairMark::kEcho)
        return;
    CheckModbusReply(frame, text, shown);
    CheckHostLinkReply(frame, text, shown);
    if (pair.mark == EPairMark::kReply)
        if (const polling::CFrameNote* request = log.Note(pair.partner))
            CheckAnswersRequest(text, shown, request->text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::span<const std::uint8_t> input(data, size);
    const linelog::EProtocol protocol = kProtocols[data[0] % 4];
    polling::CPollLog log;
    std::deque<CFrame> frames;
    std::vector<std::uint8_t> lastSent;
    CFrame last;
    std::size_t at = 1;
    while (std::optional<CFrame> frame = Next(input, at, last, lastSent)) {
        linelog::CheckFrame(*frame, protocol);
        if (frame->direction == EDirection::kSent)
            lastSent = frame->bytes;
        log.Tick(frame->first.monoNs);
        log.Add(*frame);
        last = *frame;
        frames.push_back(std::move(*frame));
        CheckFrame(log, frames);
        if (frames.size() > kKept) {
            frames.pop_front();
            log.Trim(frames.front().index);
        }
        CheckPairing(log, frames);
    }
    return 0;
}
