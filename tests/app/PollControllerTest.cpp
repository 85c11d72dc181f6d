// Polling the simulated controller through the port and the frame feed, as the main window
// does: the statistics must count what the controller says it did, fault by fault, and the
// response times must be its delay (a pty takes no line time).
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include "LogFrames.h"
#include "SimPeer.h"
#include "app/frames/FrameFeed.h"
#include "serial/SerialPort.h"

namespace {

using namespace std::chrono_literals;
using logtest::kMs;

// Slave 1, function 3, two registers from address 0. This frame starts with 0x01 and the Host Link
// one below with '@', and the pairing test uses that first byte to tell whose reply came.
const logtest::Bytes kRead = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
// The two digits before the '*' are the exclusive or of the characters from '@' on: '@' ^ 'R' ^
// 'D' is 0x56, pairs of '0' cancel out, and the remaining '0' ^ '1' turns it into 0x57. Other text
// needs another check.
const logtest::Bytes kHostLinkRead = logtest::Text("@00RD0000000157*\r");

std::int64_t NowMonoNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The controller with `options`, a port on its line recorded into a frame feed.
class CPollRun {
public:
    CPollRun(const std::vector<std::string>& options, std::chrono::milliseconds timeout)
        : m_link(m_dir.filePath("line").toStdString()),
          m_peer(m_link, options),
          m_port([this](int) { return m_link; })
    {
        m_port.m_nBaudRate = 115200;
        // The port is opened only if the controller already serves the link. Nothing stops the
        // test here when that fails, so the outcome is kept and each test asks IsOpen before it
        // polls.
        m_bOpen = m_peer.IsServing() && m_port.Open() == 1;
        m_feed.SetLine(frames::LineFormatOf(115200, 8, 0, 0), 0);
        m_feed.Poll().SetRules({.timeoutNs = timeout.count() * kMs});
    }

    bool IsOpen() const { return m_bOpen; }

    // Sends the request `count` times, `interval` apart, taking in what comes back.
    bool Poll(const logtest::Bytes& request, int count, std::chrono::milliseconds interval)
    {
        const std::vector<logtest::Bytes> requests(1, request);
        return PollInTurn(requests, count, interval);
    }

    // Sends `requests` in turn, `count` in all.
    bool PollInTurn(const std::vector<logtest::Bytes>& requests, int count, std::chrono::milliseconds interval)
    {
        for (int i = 0; i < count; ++i) {
            // `requests` must not be empty, or the remainder is taken by zero. With two entries an
            // even `i` sends the first and an odd `i` the second.
            const logtest::Bytes& request = requests[std::size_t(i) % requests.size()];
            if (m_port.Write(request.data(), unsigned(request.size())) != 1)
                return false;
            // The last request gets its interval too, so its reply can still be taken in before
            // the call returns.
            Pump(interval);
        }
        return true;
    }

    polling::CSlaveStats Stats() const { return m_feed.Poll().Stats().total; }
    const frames::CFrameFeed& Feed() const { return m_feed; }
    // Takes in what comes back for `span` without sending.
    void Wait(std::chrono::milliseconds span) { Pump(span); }
    std::string StopPeer() { return m_peer.Stop(); }

private:
    void Pump(std::chrono::milliseconds span)
    {
        const auto deadline = std::chrono::steady_clock::now() + span;
        unsigned char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            // The bytes read here are not used: the feed gets them from the chunks the port
            // recorded, which hold the sent direction as well.
            while (m_port.Read(buffer, sizeof buffer) > 0) {
            }
            m_port.TakeLine([this](const linedata::CChunk& chunk) { m_feed.Add(chunk); });
            // Called on each turn, also when no chunk came, because silence must reach the feed
            // too: a missing reply becomes a time-out only as time goes on.
            m_feed.Flush(NowMonoNs());
            std::this_thread::sleep_for(1ms);
        }
    }

    // The order of these members matters: the link's name is made from the folder, and the
    // controller is started with that name. They are destroyed in reverse, so the port goes before
    // the controller and the folder goes last.
    QTemporaryDir m_dir;
    std::string m_link;
    CSimPeer m_peer;
    CSerialPort m_port;
    frames::CFrameFeed m_feed;
    bool m_bOpen = false;
};

struct Case {
    const char* name;
    std::vector<std::string> options;
    int requests;
    const logtest::Bytes* request = &kRead;
};

// The expected counts are not listed, since the controller's own report supplies them. A row
// without a request polls with kRead; the request is a pointer to a constant that outlives the
// table.
const Case kCases[] = {
    {"clean", {}, 6},
    {"wrong check every 3rd", {"--bad-check", "3"}, 7},
    {"no reply every 4th", {"--no-reply", "4"}, 8},
    {"exception", {"--exception", "2"}, 3},
    {"echo", {"--echo"}, 4},
    {"all at once", {"--echo", "--bad-check", "2", "--no-reply", "3", "--delay", "10"}, 7},
    {"host link, wrong FCS every 2nd", {"--bad-check", "2"}, 4, &kHostLinkRead},
    {"host link, echo and end code 15", {"--echo", "--exception", "0x15"}, 3, &kHostLinkRead},
};

}  // namespace

class CPollControllerTest : public QObject {
    Q_OBJECT
private slots:
    void countsEachFaultAsTheControllerMadeIt()
    {
        for (const Case& c : kCases) {
            // The time-out is shorter than the 200 ms between requests, so a request without a
            // reply is settled before the next one goes out and cannot take that one's reply.
            CPollRun run(c.options, 150ms);
            QVERIFY2(run.IsOpen(), c.name);
            QVERIFY2(run.Poll(*c.request, c.requests, 200ms), c.name);
            const polling::CSlaveStats stats = run.Stats();
            auto counts = ParseCounts(run.StopPeer());
            QVERIFY2(!counts.empty(), c.name);
            // The controller counts a reply with a wrong check among its replies, so the valid
            // ones are the difference. The place in this list is the figure number in the failure
            // message: figure 2 is the wrong checks.
            const std::pair<std::uint64_t, std::uint64_t> compared[] = {
                {stats.requests, counts["requests"]},
                {stats.replies, counts["replies"]},
                {stats.badChecks, counts["bad_checks"]},
                {stats.validReplies, counts["replies"] - counts["bad_checks"]},
                {stats.timeouts, counts["no_replies"]},
                {stats.exceptions, counts["exceptions"]},
                {stats.echoes, counts["echoes"]},
                {stats.unexpected, 0},
            };
            for (std::size_t i = 0; i < std::size(compared); ++i)
                QVERIFY2(compared[i].first == compared[i].second,
                         qPrintable(QStringLiteral("%1: figure %2 is %3, the controller says %4")
                                        .arg(c.name).arg(i).arg(compared[i].first).arg(compared[i].second)));
        }
    }

    void responseTimesAreTheControllersDelay()
    {
        // With 30 ms between requests and replies after 5 ms, requests do not overlap, so all 20
        // can be timed.
        CPollRun run({"--delay", "5"}, 1000ms);
        QVERIFY(run.IsOpen());
        QVERIFY(run.Poll(kRead, 20, 30ms));
        const polling::CResponseTimes times = run.Stats().response;
        QCOMPARE(times.count, std::size_t{20});
        QVERIFY2(times.minNs >= 5 * kMs - kMs / 2, qPrintable(QString::number(times.minNs)));
        // The median is held to 3 to 7 ms, so a few late wake-ups of the test's thread do not fail
        // it. The shortest time has only a lower bound, 4.5 ms.
        QVERIFY2(std::abs(times.medianNs - 5 * kMs) <= 2 * kMs, qPrintable(QString::number(times.medianNs)));
    }

    // Sending every 100 ms to a controller that answers after 150 ms: each reply is paired
    // with its own request or marked as overlapping, and no time is below the controller's.
    // Requests of two protocols in turn are told apart by their replies: all paired.
    void sendingFasterThanTheControllerAnswersCreditsNoWrongReply_data()
    {
        QTest::addColumn<bool>("bTwoProtocols");
        QTest::newRow("the same request") << false;
        QTest::newRow("MODBUS and Host Link in turn") << true;
    }

    void sendingFasterThanTheControllerAnswersCreditsNoWrongReply()
    {
        QFETCH(bool, bTwoProtocols);
        constexpr int kRequests = 60;
        // The second request leaves at 100 ms, before the first reply at 150 ms. A reply credited
        // to the newest request would show 50 ms, which the check against this delay catches.
        constexpr std::int64_t kDelayNs = 150 * kMs;
        CPollRun run({"--delay", "150"}, 1000ms);
        QVERIFY(run.IsOpen());
        const std::vector<logtest::Bytes> sent =
            bTwoProtocols ? std::vector<logtest::Bytes>{kRead, kHostLinkRead} : std::vector<logtest::Bytes>{kRead};
        QVERIFY(run.PollInTurn(sent, kRequests, 100ms));
        // Longer than the time-out and the delay together, so the last replies are in and a
        // request left without one would have been counted as timed out.
        run.Wait(1200ms);
        const polling::CPollLog& poll = run.Feed().Poll();
        std::uint64_t requests = 0;
        std::uint64_t replies = 0;
        for (const linelog::CFrame& frame : run.Feed().Log().Frames()) {
            const polling::CPair pair = poll.PairOf(frame.index);
            const QString where = QStringLiteral("frame %1").arg(frame.index);
            if (frame.direction == linedata::EDirection::kSent) {
                ++requests;
                QVERIFY2(pair.mark == polling::EPairMark::kAnswered || pair.mark == polling::EPairMark::kOverlap,
                         qPrintable(where));
            } else {
                ++replies;
                QVERIFY2(pair.mark == polling::EPairMark::kReply || pair.mark == polling::EPairMark::kOverlap,
                         qPrintable(where));
            }
            if (pair.mark == polling::EPairMark::kReply || pair.mark == polling::EPairMark::kAnswered)
                QVERIFY2(pair.responseNs >= kDelayNs, qPrintable(where + QStringLiteral(": %1 ns").arg(pair.responseNs)));
            // Frames are numbered from 1, so the partner's place in the list is its number less
            // one. The mark is tested first, so `partner` is used only for a paired reply.
            if (bTwoProtocols && frame.direction == linedata::EDirection::kReceived)
                QVERIFY2(pair.mark == polling::EPairMark::kReply
                             && run.Feed().Log().Frames()[pair.partner - 1].bytes.front() == frame.bytes.front(),
                         qPrintable(where));
        }
        QCOMPARE(requests, std::uint64_t{kRequests});
        QCOMPARE(replies, std::uint64_t{kRequests});
        const polling::CSlaveStats stats = run.Stats();
        QCOMPARE(stats.timeouts, 0u);
        QCOMPARE(stats.unexpected, 0u);
        QCOMPARE(stats.replies, ParseCounts(run.StopPeer())["replies"]);
        QCOMPARE(poll.OverlapHeld(), !bTwoProtocols);
        // Pairing one request too late or too early would shift the lead by 100 ms, to about 50 or
        // 250 ms. The range from 150 to below 200 ms shuts out both.
        const std::int64_t lead = poll.MedianLeadNs();
        QVERIFY2(lead >= kDelayNs && lead < kDelayNs + 50 * kMs, qPrintable(QString::number(lead)));
    }
};

QTEST_MAIN(CPollControllerTest)
#include "PollControllerTest.moc"
