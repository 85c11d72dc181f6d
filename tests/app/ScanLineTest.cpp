// The scan master on lines as they are: a device that sends a reply of raw text in pieces, as a
// real UART delivers it, is heard out to the silence that ends a frame, and a line that gives
// each request back before its reply (the simulated controller's --echo) is counted as the
// controller counts, with no wrong check.
#include <atomic>
#include <chrono>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ScanSession.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanTable.h"

namespace {

using namespace scantable;
using namespace std::chrono_literals;

const Bytes kAsk = {'P', 'I', 'N', 'G'};
const Bytes kAnswer = {'P', 'O', 'N', 'G', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\r'};
// At 600 baud 3.5 characters of 10 bits last 58 ms: the frame gap, and the master's pause.
constexpr int kSlowBaud = 600;
constexpr auto kFirstPieceAfter = 5ms;

// The far end of the main window's line: answers each request it reads with kAnswer in
// `pieces`, `gap` apart, and counts the requests that came while it still sent.
class CPiecewisePeer {
public:
    CPiecewisePeer(int fd, int pieces, std::chrono::milliseconds gap)
        : m_nFd(fd), m_nPieces(pieces), m_gap(gap), m_thread([this] { Run(); }) {}
    ~CPiecewisePeer()
    {
        m_bStop = true;
        m_thread.join();
    }
    CPiecewisePeer(const CPiecewisePeer&) = delete;
    CPiecewisePeer& operator=(const CPiecewisePeer&) = delete;

    int Answered() const { return m_nAnswered; }
    int Interrupted() const { return m_nInterrupted; }

private:
    bool Waiting(int timeoutMs) const
    {
        pollfd watched{m_nFd, POLLIN, 0};
        return ::poll(&watched, 1, timeoutMs) == 1 && (watched.revents & POLLIN) != 0;
    }

    void Run()
    {
        Bytes asked;
        while (!m_bStop) {
            if (!Waiting(20))
                continue;
            unsigned char buffer[64];
            const ssize_t got = ::read(m_nFd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            asked.insert(asked.end(), buffer, buffer + got);
            if (asked.size() >= kAsk.size()) {
                asked.erase(asked.begin(), asked.begin() + std::ptrdiff_t(kAsk.size()));
                Answer();
            }
        }
    }

    void Answer()
    {
        std::this_thread::sleep_for(kFirstPieceAfter);
        const std::size_t step = (kAnswer.size() + std::size_t(m_nPieces) - 1) / std::size_t(m_nPieces);
        for (std::size_t at = 0; at < kAnswer.size(); at += step) {
            if (at > 0)
                std::this_thread::sleep_for(m_gap);
            const std::size_t count = std::min(step, kAnswer.size() - at);
            if (::write(m_nFd, kAnswer.data() + at, count) != ssize_t(count))
                return;
        }
        m_nInterrupted += Waiting(0) ? 1 : 0;
        ++m_nAnswered;
    }

    const int m_nFd;
    const int m_nPieces;
    const std::chrono::milliseconds m_gap;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAnswered{0};
    std::atomic<int> m_nInterrupted{0};
    std::thread m_thread;
};

QString Text(const CScanWnd& scan, int column)
{
    return scan.Table()->item(0, column)->text();
}

}  // namespace

class CScanLineTest : public QObject {
    Q_OBJECT

private slots:
    void aRawReplyEndsOnTheFrameGap_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<bool>("bWhole");
        // The pause is 0, so that a reply taken too soon lets the next request out at once.
        QTest::newRow("pieces closer than the gap") << 8 << 10 << 20 << true;
        QTest::newRow("a silence longer than the gap") << 2 << 200 << 600 << false;
    }

    void aRawReplyEndsOnTheFrameGap()
    {
        QFETCH(int, pieces);
        QFETCH(int, gapMs);
        QFETCH(int, periodMs);
        QFETCH(bool, bWhole);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_port.m_nBaudRate = kSlowBaud;
        QCOMPARE(pDlg->m_port.Open(), 1);
        CPiecewisePeer peer(fixture.m_pty.Master(), pieces, std::chrono::milliseconds(gapMs));
        pDlg->m_btnScan->click();
        CScanWnd& scan = *pDlg->m_pScanWnd;
        scan.AddButton()->click();
        scan.Table()->item(0, kProtocol)->setText(QString::fromUtf8("文本"));
        scan.Table()->item(0, kFunction)->setText(QStringLiteral("PING"));
        scan.Table()->item(0, kPeriod)->setText(QString::number(periodMs));
        scan.Pause()->setValue(0);
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        QVERIFY(CAppFixture::WaitFor([&] { return peer.Answered() >= 4; }, 10000));
        scan.StopButton()->click();
        const auto span = kFirstPieceAfter + (pieces - 1) * std::chrono::milliseconds(gapMs);
        QTest::qWait(int((span + 100ms).count()));

        QCOMPARE(peer.Interrupted(), 0);
        // The stop gives up a request that waits, which the peer may answer still.
        const int replies = Text(scan, kReplies).toInt();
        QVERIFY2(peer.Answered() - replies == 0 || peer.Answered() - replies == 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(replies).arg(peer.Answered())));
        QCOMPARE(Text(scan, kTimeouts), QStringLiteral("0"));
        const auto spanNs = std::chrono::nanoseconds(span);
        const std::int64_t responseNs = scan.Run().Scheduler().Counts(0).lastResponseNs;
        if (bWhole)
            QVERIFY2(responseNs >= spanNs.count(), qPrintable(QString::number(responseNs)));
        else
            QVERIFY2(responseNs < spanNs.count(), qPrintable(QString::number(responseNs)));
    }

    // Every fourth request goes unanswered, so that the time-outs move too.
    void anEchoingLineCountsAsTheController()
    {
        CScanSession session({"--echo", "--no-reply", "4"});
        QVERIFY(session.m_peer.IsServing());
        CScanWnd& scan = session.Scan();
        session.AddTwoEntries();
        scan.AddButton()->click();
        session.Set(2, kProtocol, QString::fromUtf8("文本"));
        session.Set(2, kFunction, QStringLiteral(R"(\01\03\00\00\00\02\C4\0B)"));
        session.Set(2, kPeriod, QStringLiteral("90"));
        scan.Timeout()->setValue(200);
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        QTest::qWait(1500);
        QVERIFY(CAppFixture::WaitFor([&] { return !scan.Run().Scheduler().Waiting(); }));
        scan.StopButton()->click();
        const auto counts = ParseCounts(session.m_peer.Stop());
        for (int row = 0; row < 3; ++row) {
            QVERIFY2(scan.Table()->item(row, kReplies)->text().toInt() > 2,
                     qPrintable(QString::number(row) + ": " + scan.Table()->item(row, kWhy)->text()));
        }
        QCOMPARE(session.Sum(kReplies), counts.at("replies"));
        QCOMPARE(session.Sum(kTimeouts), counts.at("no_replies"));
        QCOMPARE(session.Sum(kReplies) + session.Sum(kTimeouts), counts.at("requests"));
        QCOMPARE(counts.at("echoes"), counts.at("requests"));
        QCOMPARE(session.Sum(kBadChecks), 0u);
        QCOMPARE(session.Sum(kExceptions), counts.at("exceptions"));
        QCOMPARE(counts.at("others"), 0u);
    }

    // A write answered with its own bytes follows its echo: the verdict waits for the reply.
    void aWriteOnAnEchoingLineIsReadBack()
    {
        CScanSession session({"--echo", "--delay", "60"});
        CScanWnd& scan = session.Scan();
        QTemporaryDir dir;
        QVERIFY(OpenOneEntry(scan, dir, R"({"function": 3, "start": 3, "count": 2, "periodMs": 50})"));
        scan.StartButton()->click();
        QVERIFY2(scan.IsRunning(), qPrintable(scan.Note()->text()));
        CRegisterTable& registers = *scan.Registers();
        QVERIFY(CAppFixture::WaitFor([&] { return !Cell(registers, 0, CRegisterTable::kUpdated).isEmpty(); }));
        EditValue(registers, 0, QStringLiteral("1234"), Qt::Key_Return);
        const bool bReadBack = CAppFixture::WaitFor([&] {
            return Cell(registers, 0, CRegisterTable::kWritten) == QString::fromUtf8("已写入") &&
                   Cell(registers, 0, CRegisterTable::kRaw) == QStringLiteral("04D2");
        });
        QVERIFY2(bReadBack, qPrintable(Cell(registers, 0, CRegisterTable::kWritten) + " / " +
                                       Cell(registers, 0, CRegisterTable::kRaw)));
        QVERIFY(CAppFixture::WaitFor([&] { return !scan.Run().Scheduler().Waiting(); }));
        scan.StopButton()->click();
        const auto counts = ParseCounts(session.m_peer.Stop());
        // The write is a request of the controller's but none of the master's entries.
        QCOMPARE(session.Sum(kReplies) + 1, counts.at("replies"));
        QCOMPARE(session.Sum(kBadChecks), 0u);
        QCOMPARE(session.Sum(kTimeouts), 0u);
        QCOMPARE(counts.at("others"), 0u);
    }
};

QTEST_MAIN(CScanLineTest)
#include "ScanLineTest.moc"
