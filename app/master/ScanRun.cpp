/*
 * Drives cyclic requests and single register writes over one serial port from timers and the
 * port's wake. Step is the hub: it settles the waiting request, lets another sender or a pending
 * write go, or sends the entry that is due, then sets the timer for the next step. Arriving bytes
 * come through OnWake and gather in m_received, which requests and writes share, so only one
 * exchange may be under way at a time. The bSent flag of m_write decides whose reply the bytes
 * are. SetList must come before Start, which builds the requests from the list.
 */
#include "app/master/ScanRun.h"

#include <QTimer>

#include "app/frames/FrameFeed.h"
#include "linelog/FrameGap.h"
#include "polling/ScanRequest.h"
#include "serial/AdapterLatency.h"
#include "serial/LineClock.h"
#include "serial/SerialPort.h"

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

// One start bit, the data bits, a parity bit if parity is on, and the stop bits, where any setting
// but 0 counts as two. With 8 data bits, no parity and one stop bit that is 1 + 8 + 0 + 1 = 10;
// parity makes it 11.
int BitsPerChar(const CPortSettings& settings)
{
    const int nParity = (settings.m_nParity & 0xFF) != 0 ? 1 : 0;
    const int nStop = (settings.m_nStopBits & 0xFF) != 0 ? 2 : 1;
    return 1 + (settings.m_nByteSize & 0xFF) + nParity + nStop;
}

// The silence that ends a frame on the port's line, as the line log takes it.
std::int64_t FrameGapNs(const CSerialPort& port)
{
    const linelog::CLineFormat line = frames::LineFormatOf(port.m_nBaudRate, port.m_nByteSize & 0xFF,
                                                           port.m_nParity & 0xFF, port.m_nStopBits & 0xFF);
    return linelog::DefaultGap(line, serial::AdapterLatencyNs(port.DevicePath()), 0).ns;
}

// 1 ns becomes 1 ms and 1,500,000 ns become 2 ms. A time already past gives 0, so the timer fires
// as soon as the event loop runs.
std::chrono::milliseconds RoundedUpMs(std::int64_t ns)
{
    return std::chrono::milliseconds(std::max<std::int64_t>(0, (ns + kNsPerMs - 1) / kNsPerMs));
}

}  // namespace

CScanRun::CScanRun(CSerialPort& port, QObject* pParent)
    : QObject(pParent), m_port(port), m_pTimer(new QTimer(this)), m_pWriteTimer(new QTimer(this)),
      m_pSilenceTimer(new QTimer(this))
{
    for (QTimer* pTimer : {m_pTimer, m_pWriteTimer, m_pSilenceTimer}) {
        pTimer->setSingleShot(true);
        pTimer->setTimerType(Qt::PreciseTimer);
    }
    connect(m_pTimer, &QTimer::timeout, this, &CScanRun::Step);
    // What has arrived is read once more with the wait declared over, so a reply that came just in
    // time still counts. If that finds one, EndWrite has cleared the pending write; otherwise the
    // write ends here as timed out.
    connect(m_pWriteTimer, &QTimer::timeout, this, [this] {
        ReadWriteReply(true);
        if (m_write && m_write->bSent)
            EndWrite({polling::EScanOutcome::kReply, {}, "超时"});
    });
    connect(m_pSilenceTimer, &QTimer::timeout, this, &CScanRun::OnWake);
}

std::int64_t CScanRun::Now() const
{
    return serial::StampNow().monoNs;
}

// Stop comes first because it may still send a waiting write. That write carries its own copy of
// its entry, so replacing m_entries doesn't touch it. The pause isn't set here, as it depends on
// the port's settings at Start.
void CScanRun::SetList(const CScanList& list)
{
    Stop();
    m_entries = list.entries;
    m_pauseChars = list.pauseChars;
    std::vector<std::int64_t> periods;
    std::vector<bool> enabled;
    for (const polling::CScanEntry& entry : m_entries) {
        // Widened before multiplying: a period of 3,600,000 ms is 3.6e12 ns, far beyond 32 bits.
        periods.push_back(std::int64_t(entry.periodMs) * kNsPerMs);
        enabled.push_back(entry.enabled);
    }
    m_scheduler.SetEntries(periods, enabled);
    polling::CScanTiming timing;
    timing.timeoutNs = std::int64_t(list.timeoutMs) * kNsPerMs;
    timing.retries = list.retries;
    m_scheduler.SetTiming(timing);
    m_lastReplies.assign(m_entries.size(), {});
    m_updated.assign(m_entries.size(), {});
}

// Requests are built once and reused in each round, so a change to an entry takes effect only
// through SetList and a new Start. An enabled entry without a valid request ends the attempt
// before the scheduler is started.
QString CScanRun::Start()
{
    if (!m_port.IsOpen())
        return QString::fromUtf8("端口未打开。");
    m_requests.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const polling::RequestOrError request = polling::BuildReadRequest(m_entries[i]);
        if (const auto* pWhy = std::get_if<std::string>(&request)) {
            if (m_entries[i].enabled)
                return QString::fromUtf8("第 %1 项：%2").arg(i + 1).arg(QString::fromStdString(*pWhy));
            // A disabled entry whose request can't be built gets an empty place, because
            // m_requests is indexed by the same number as m_entries.
            m_requests.emplace_back();
            continue;
        }
        m_requests.push_back(std::get<polling::Bytes>(request));
    }
    polling::CScanTiming timing = m_scheduler.Timing();
    // 3.5 characters of 10 bits are 35 bits, about 3.65 ms at 9600 baud.
    timing.pauseNs = polling::CharsToNs(m_pauseChars, m_port.m_nBaudRate, BitsPerChar(m_port));
    m_scheduler.SetTiming(timing);
    m_gapNs = FrameGapNs(m_port);
    // Another port, or another adapter, may have been opened since the last run.
    m_lineEcho = polling::ELineEcho::kUnknown;
    m_scheduler.Start(Now());
    // The first request goes out from here. If a write is still waiting for its reply, Step
    // returns at once and EndWrite calls it again later.
    Step();
    return {};
}

// A write already sent is left to finish: its timer and OnWake work without a run.
void CScanRun::Stop()
{
    m_scheduler.Stop();
    m_pTimer->stop();
    // A write that waited for the master's exchange goes now.
    if (m_write && !m_write->bSent)
        SendWrite();
    if (m_foreignWaits && m_foreignWaits() && m_onLineFree)
        m_onLineFree();
}

// A sent write holds the line with or without a run. Otherwise a stopped run leaves the line free,
// and a running one asks the scheduler.
bool CScanRun::LineFree() const
{
    if (m_write && m_write->bSent)
        return false;
    return !m_scheduler.Running() || m_scheduler.LineFree(Now());
}

bool CScanRun::Reading() const
{
    return (m_write && m_write->bSent) || (m_scheduler.Running() && m_scheduler.Waiting());
}

void CScanRun::OnForeignSend()
{
    if (m_scheduler.Running())
        m_scheduler.OnForeignSend(Now());
}

// Times out a waiting request, lets a waiting send of the main window go, or sends the entry
// that is due, and sets the timer for the next of these.
void CScanRun::Step()
{
    if (!m_scheduler.Running() || (m_write && m_write->bSent))
        return;
    if (m_scheduler.Waiting()) {
        // Read before Tick, so that a reply already in the port is counted before the scheduler
        // can declare a time-out.
        ReadReply();
        if (m_scheduler.Tick(Now())) {
            m_lastReplies[m_waitingEntry] = {polling::EScanOutcome::kReply, {}, "超时"};
            if (m_onChange)
                m_onChange();
        }
    }
    if (m_scheduler.LineFree(Now()) && m_foreignWaits && m_foreignWaits() && m_onLineFree)
        m_onLineFree();
    // Asked again, because the callback above may have sent something and reported it through
    // OnForeignSend. No timer is set on this way out; EndWrite brings the next Step.
    if (m_write && m_scheduler.LineFree(Now())) {
        SendWrite();
        return;
    }
    if (const auto entry = m_scheduler.Due(Now()))
        Send(*entry);
    // Rounded up: a wake before the time would find nothing to do.
    if (const auto wake = m_scheduler.NextWakeNs())
        m_pTimer->start(RoundedUpMs(*wake - Now()));
}

void CScanRun::Send(std::size_t entry)
{
    Drop();
    m_received.clear();
    m_waitingEntry = entry;
    const std::vector<std::uint8_t>& request = m_requests[entry];
    // Armed before the request goes out, so that a device answering at once still wakes the run.
    m_port.ArmWake();
    m_port.Write(request.data(), unsigned(request.size()), m_scheduler.Timing().timeoutNs);
    // Taken after the write call returns, so the time-out runs from there. A timeoutMs of 1000
    // sets m_waitEndsNs to 1e9 ns after it.
    const std::int64_t sentNs = Now();
    m_scheduler.OnSent(entry, sentNs);
    m_waitEndsNs = sentNs + m_scheduler.Timing().timeoutNs;
}

void CScanRun::OnWake()
{
    if (m_write && m_write->bSent) {
        ReadWriteReply(false);
        return;
    }
    if (m_scheduler.Running() && m_scheduler.Waiting()) {
        ReadReply();
        // The reply was settled, so the next step follows at once. An incomplete one leaves the
        // timers to bring the run back.
        if (!m_scheduler.Waiting())
            Step();
    }
}

// Reads what came for `request` and finds its reply in it, past an echo of the request. The
// wake is armed before the reads, so that bytes coming after the last of them wake the run.
std::optional<polling::CReplyFound> CScanRun::TakeReply(const polling::CScanEntry& entry,
                                                        std::span<const std::uint8_t> request, bool bWaitOver)
{
    m_port.ArmWake();
    std::uint8_t chunk[256];
    for (unsigned count; (count = m_port.Read(chunk, sizeof chunk, &m_lastArrived)) != 0;)
        m_received.insert(m_received.end(), chunk, chunk + count);
    const std::int64_t now = Now();
    const polling::CLineSilence silence{m_lastArrived.monoNs, now, m_gapNs};
    const auto found = polling::FindReply(entry, {request, m_received, silence, bWaitOver, m_lineEcho});
    if (found) {
        // What was learned about the echo is carried into the following exchanges until Start sets
        // it back to unknown.
        m_lineEcho = found->echo;
        m_pSilenceTimer->stop();
    } else if (!m_received.empty() && !silence.Over()) {
        // If no more bytes come, the port gives no further wake, so a timer looks again when the
        // gap is up. With a gap of 4 ms and the last byte 1.2 ms ago, 2.8 ms are left and the
        // timer gets 3 ms.
        m_pSilenceTimer->start(RoundedUpMs(silence.lastNs + silence.gapNs - now));
    }
    return found;
}

void CScanRun::ReadReply()
{
    const polling::CScanEntry& entry = m_entries[m_waitingEntry];
    const std::vector<std::uint8_t>& request = m_requests[m_waitingEntry];
    const auto found = TakeReply(entry, request, Now() >= m_waitEndsNs);
    if (!found)
        return;
    const std::span<const std::uint8_t> reply(m_received.data() + found->start, found->length);
    polling::CScanReply read = polling::ReadScanReply(entry, request, reply);
    m_scheduler.OnReply(found->endNs, read.outcome);
    // A reply without values replaces the last reply but keeps the older time, so Updated tells
    // the age of the last values.
    if (!read.values.empty())
        m_updated[m_waitingEntry] = QDateTime::currentDateTime();
    m_lastReplies[m_waitingEntry] = std::move(read);
    if (m_onChange)
        m_onChange();
}

// What came before a request belongs to no request of the master's.
void CScanRun::Drop()
{
    std::uint8_t drop[256];
    while (m_port.Read(drop, sizeof drop) != 0) {
    }
}

// Takes one write at a time: m_write stays set until EndWrite. The request is built before
// anything is stored, so a refused write leaves nothing pending.
QString CScanRun::Write(CWrite write)
{
    if (m_write)
        return QString::fromUtf8("上一次写入尚未完成。");
    if (!m_port.IsOpen())
        return QString::fromUtf8("端口未打开。");
    polling::RequestOrError request = polling::BuildWriteRequest(write.entry, write.address, write.values);
    if (const auto* pWhy = std::get_if<std::string>(&request))
        return QString::fromStdString(*pWhy);
    m_write = CPendingWrite{std::move(write), std::get<polling::Bytes>(std::move(request)), false};
    // The line can be busy here only during a run, so a write left waiting is sent by a later Step
    // or by Stop.
    if (LineFree())
        SendWrite();
    return {};
}

// Needs a pending write that isn't sent yet. Setting bSent makes Step stand aside, LineFree say no
// and OnWake hand the bytes to the write.
void CScanRun::SendWrite()
{
    Drop();
    m_received.clear();
    m_write->bSent = true;
    m_port.ArmWake();
    m_port.Write(m_write->bytes.data(), unsigned(m_write->bytes.size()),
                 std::int64_t(m_write->write.timeoutMs) * kNsPerMs);
    // From the request's end, as the master's own requests wait.
    m_pWriteTimer->start(m_write->write.timeoutMs);
}

void CScanRun::ReadWriteReply(bool bWaitOver)
{
    if (!m_write || !m_write->bSent)
        return;
    const auto found = TakeReply(m_write->write.entry, m_write->bytes, bWaitOver);
    if (!found)
        return;
    const std::span<const std::uint8_t> reply(m_received.data() + found->start, found->length);
    EndWrite(polling::ReadScanReply(m_write->write.entry, m_write->bytes, reply));
}

// The write is over: the pause follows it as it follows another sender's, and the schedule
// goes on.
void CScanRun::EndWrite(polling::CScanReply reply)
{
    m_pWriteTimer->stop();
    // Copied out before the reset below destroys the pending write. The reset in turn comes before
    // the callback, which may then hand in the next write.
    m_lastWrite = CWritten{m_write->write.row, m_write->write.address, std::move(reply)};
    m_write.reset();
    if (m_scheduler.Running())
        m_scheduler.OnForeignSend(Now());
    if (m_onWritten)
        m_onWritten();
    // Step runs from the event loop, after the calls that led here have returned. Without a run it
    // does nothing.
    QTimer::singleShot(0, this, [this] { Step(); });
}
