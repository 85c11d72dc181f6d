/*
 * Steps through the addresses at each line setting and recognises the reply to the current request
 * in raw received bytes. The setting index and the address form a cursor, and the search has ended
 * once the index reaches the number of settings. For each probe the caller opens the port if
 * OpensSetting says so, sends Request, passes the bytes read so far to AnswerIn and reports one
 * outcome. The outcome moves the cursor, so Request and AnswerIn have to be used before it.
 */
#include "polling/FinderPlan.h"

#include "codec/CheckValue.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace polling {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kReadHolding = 0x03;
constexpr std::uint8_t kExceptionBit = 0x80;

// Needs at least two bytes. The high half of the value goes first on the wire: 0x869A is sent as
// 86 9A.
bool HasRightCrc(std::span<const std::uint8_t> frame)
{
    const unsigned short crc = codec::CalcModbusCrc(frame.data(), int(frame.size() - 2));
    return frame[frame.size() - 2] == (crc >> 8) && frame[frame.size() - 1] == (crc & 0xFF);
}

void AppendFcs(Bytes& frame)
{
    char fcs[3];
    std::snprintf(fcs, sizeof fcs, "%02X", codec::CalcOmronFcs(frame.data(), int(frame.size())));
    frame.insert(frame.end(), {std::uint8_t(fcs[0]), std::uint8_t(fcs[1]), '*', '\r'});
}

}  // namespace

CFinderPlan::CFinderPlan(EFinderProtocol protocol, std::vector<CFinderSetting> settings, int first,
                         int last)
    : m_protocol(protocol), m_settings(std::move(settings)), m_nFirst(first), m_nLast(last),
      m_nAddress(first)
{
    // An empty range starts the cursor past the last setting, so no probe is ever current.
    if (last < first)
        m_nSetting = m_settings.size();
}

std::optional<CFinderProbe> CFinderPlan::Current() const
{
    if (m_nSetting >= m_settings.size())
        return std::nullopt;
    return CFinderProbe{m_nSetting, m_nAddress};
}

bool CFinderPlan::OpensSetting() const
{
    return Current() && m_nAddress == m_nFirst;
}

std::vector<std::uint8_t> CFinderPlan::Request() const
{
    if (m_protocol == EFinderProtocol::kModbus) {
        Bytes frame = {std::uint8_t(m_nAddress), kReadHolding, 0x00, 0x00, 0x00, 0x01};
        const unsigned short crc = codec::CalcModbusCrc(frame.data(), int(frame.size()));
        frame.push_back(std::uint8_t(crc >> 8));
        frame.push_back(std::uint8_t(crc & 0xFF));
        return frame;
    }
    char head[16];
    std::snprintf(head, sizeof head, "@%02dRD00000001", m_nAddress);
    Bytes frame(head, head + std::string_view(head).size());
    AppendFcs(frame);
    return frame;
}

CScanEntry CFinderPlan::ScanEntryFor(const CFinderFound& found) const
{
    CScanEntry entry;
    entry.slave = found.m_nAddress;
    if (m_protocol == EFinderProtocol::kModbus) {
        entry.function = kReadHolding;
    } else {
        entry.protocol = EScanProtocol::kHostLink;
        entry.header = "RD";
    }
    entry.start = 0;
    entry.count = 1;
    return entry;
}

std::optional<std::vector<std::uint8_t>> CFinderPlan::AnswerIn(
    std::span<const std::uint8_t> received) const
{
    return m_protocol == EFinderProtocol::kModbus ? ModbusAnswerIn(received)
                                                  : HostLinkAnswerIn(received);
}

std::optional<std::vector<std::uint8_t>> CFinderPlan::ModbusAnswerIn(
    std::span<const std::uint8_t> received) const
{
    const Bytes request = Request();
    // Trying each start skips noise ahead of the reply; five bytes is the shortest frame, an
    // exception with its CRC.
    for (std::size_t at = 0; at + 5 <= received.size(); ++at) {
        const auto rest = received.subspan(at);
        if (rest[0] != m_nAddress || (rest[1] & ~kExceptionBit) != kReadHolding)
            continue;
        // A normal reply counts its data bytes in the third byte: 02 gives 7 in all. The echo of
        // the request to slave 17 is read as 11 03 00 00 00 and fails the CRC.
        const std::size_t length = rest[1] & kExceptionBit ? 5 : 5 + std::size_t(rest[2]);
        // A stray byte can pass for a header and claim too much, so later starts are still tried.
        if (length > rest.size())
            continue;
        const auto frame = rest.first(length);
        if (HasRightCrc(frame) && !std::ranges::equal(frame, request))
            return Bytes(frame.begin(), frame.end());
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> CFinderPlan::HostLinkAnswerIn(
    std::span<const std::uint8_t> received) const
{
    const Bytes request = Request();
    const std::string_view text(reinterpret_cast<const char*>(received.data()), received.size());
    const std::string_view head(reinterpret_cast<const char*>(request.data()), 5);  // "@uuRD"
    constexpr std::size_t kShortest = 11;  // head, end code, FCS, "*\r"
    for (std::size_t at = text.find(head); at != std::string_view::npos;
         at = text.find(head, at + 1)) {
        const std::size_t end = text.find("*\r", at);
        // With no terminator after this head, no later head can have one either.
        if (end == std::string_view::npos)
            break;
        const std::size_t length = end + 2 - at;
        if (length < kShortest)
            continue;
        Bytes frame(received.begin() + std::ptrdiff_t(at),
                    received.begin() + std::ptrdiff_t(end + 2));
        // Rebuilding the ending from the bytes before it checks FCS and terminator in one
        // comparison. An echo passes that too, hence the second comparison with the request.
        Bytes checked(frame.begin(), frame.end() - 4);
        AppendFcs(checked);
        if (checked == frame && frame != request)
            return frame;
    }
    return std::nullopt;
}

void CFinderPlan::OnAnswer(std::vector<std::uint8_t> reply)
{
    if (!Current())
        return;
    m_found.push_back({m_settings[m_nSetting], m_nAddress, std::move(reply)});
    Advance();
}

void CFinderPlan::OnTimeout()
{
    if (Current())
        Advance();
}

void CFinderPlan::OnRefused()
{
    if (!Current())
        return;
    m_refused.push_back(m_settings[m_nSetting]);
    // m_nDone stays as it is, because ProbesTotal leaves out the whole setting. The two agree only
    // if the refusal comes before any of its addresses was probed.
    ++m_nSetting;
    m_nAddress = m_nFirst;
}

int CFinderPlan::ProbesTotal() const
{
    if (m_nLast < m_nFirst)
        return 0;
    return int(m_settings.size() - m_refused.size()) * AddressCount();
}

std::chrono::milliseconds CFinderPlan::TimeLeft(std::chrono::milliseconds elapsed,
                                                std::chrono::milliseconds timeout) const
{
    const int left = ProbesTotal() - m_nDone;
    if (m_nDone == 0)
        return timeout * left;
    // Multiplying first loses less to integer division: 1000 ms for 7 probes with 3 left gives
    // 3000 / 7 = 428 ms, where 1000 / 7 x 3 would give 426.
    return elapsed * left / m_nDone;
}

void CFinderPlan::Advance()
{
    ++m_nDone;
    if (++m_nAddress <= m_nLast)
        return;
    m_nAddress = m_nFirst;
    ++m_nSetting;
}

}  // namespace polling
