// Ten million bytes through a pty into the running window, as fast as its drain takes them.
// At the end the view must hold exactly 1000 rows whose addresses and texts are those of the
// last 16000 bytes fed, and memory must not have grown with the bytes. Prints its figures;
// exits 0 when every check held.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "AppFixture.h"
#include "framework/ReportList.h"

namespace {

using Clock = std::chrono::steady_clock;
using ViewTexts = std::array<std::string, 3>;

constexpr std::uint64_t kTotal = 10'000'000;
constexpr std::uint64_t kRowBytes = 16;
constexpr int kViewRows = 1000;
// The peer keeps the port's queue at least this full while bytes remain.
constexpr unsigned kTopUp = 16 * 1024;
constexpr std::size_t kChunk = 4096;
constexpr auto kTimeLimit = std::chrono::minutes(15);
// Growth of the resident set from the first million bytes to the end that still counts as flat.
constexpr long kFlatKiB = 4 * 1024;

// The stream repeats every kPeriod bytes, a prime: no two of the 1000 rows in the view are
// alike, yet the double-byte characters that the rows show are a bounded set. With bytes that
// never repeat, the font's glyph cache grows with every character first shown (by some 30 MiB
// over this run, levelling off), which would hide any growth of the program's own.
constexpr std::uint64_t kPeriod = 4099;

// Byte i of the stream: a mix of its place in the period, in which every value turns up.
unsigned char StreamByte(std::uint64_t i)
{
    std::uint64_t x = (i % kPeriod + 1) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<unsigned char>(x * 0xBF58476D1CE4E5B9ull >> 56);
}

bool EveryValueTurnsUp()
{
    std::array<bool, 256> seen{};
    for (std::uint64_t i = 0; i < kPeriod; ++i)
        seen[StreamByte(i)] = true;
    return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
}

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    long nSize = 0;
    long nResident = 0;
    if (statm.open(QIODevice::ReadOnly))
        std::sscanf(statm.readAll().constData(), "%ld %ld", &nSize, &nResident);
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Feeds the stream up to the last row, then the last row alone once the window has shown all
// before it, so that the view ends on a new row: an update in place of a row at the limit
// leaves 999 rows by the row rules, an appended one 1000.
class CFeeder {
public:
    CFeeder(CPtyPair& pty, const CSerialPort& port) : m_pty(pty), m_port(port), m_thread([this] { Run(); }) {}
    ~CFeeder()
    {
        m_bStop = true;
        m_thread.join();
    }

    std::atomic<bool> m_bSendLastRow{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFailed{false};

private:
    void Run()
    {
        if (FeedUpTo(kTotal - kRowBytes)) {
            while (!m_bSendLastRow && !m_bStop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            FeedUpTo(kTotal);
        }
    }

    bool FeedUpTo(std::uint64_t nEnd)
    {
        unsigned char chunk[kChunk];
        while (m_nFed < nEnd && !m_bStop) {
            // The port takes the bytes from the driver at once and holds them for its Read.
            if (m_port.WaitingForRead() >= kTopUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // A full line blocks the write; the wait lets a stop be seen meanwhile.
            pollfd entry{m_pty.Master(), POLLOUT, 0};
            if (poll(&entry, 1, 100) <= 0)
                continue;
            const std::size_t nCount = std::min<std::uint64_t>(kChunk, nEnd - m_nFed);
            for (std::size_t i = 0; i < nCount; ++i)
                chunk[i] = StreamByte(m_nFed + i);
            const ssize_t n = write(m_pty.Master(), chunk, nCount);
            if (n < 0) {
                m_bFailed = true;
                return false;
            }
            m_nFed += std::uint64_t(n);
        }
        return m_nFed == nEnd;
    }

    CPtyPair& m_pty;
    const CSerialPort& m_port;
    std::uint64_t m_nFed = 0;
    std::thread m_thread;
};

// The texts that row `nIndex` of the whole stream must show, built apart from the program's
// own formatting.
ViewTexts ExpectedRow(std::uint64_t nIndex)
{
    char address[16];
    std::snprintf(address, sizeof address, "%08X ", unsigned(nIndex * kRowBytes));
    ViewTexts row{address, "", ""};
    for (std::uint64_t i = nIndex * kRowBytes; i < (nIndex + 1) * kRowBytes; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", StreamByte(i));
        row[1] += hex;
        row[2] += StreamByte(i) == 0 ? '.' : char(StreamByte(i));
    }
    return row;
}

int CountWrongRows(const CListCtrl& list)
{
    const std::uint64_t nFirst = kTotal / kRowBytes - kViewRows;
    int nWrong = 0;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        const ViewTexts shown{list.GetItemText(nRow, codec::kColAddress), list.GetItemText(nRow, codec::kColHex),
                              list.GetItemText(nRow, codec::kColChars)};
        nWrong += shown != ExpectedRow(nFirst + std::uint64_t(nRow));
    }
    return nWrong;
}

// Only what the soak prints itself; Qt's notes about the offscreen platform are dropped.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    if (!EveryValueTurnsUp()) {
        std::puts("soak: the stream misses byte values");
        return 1;
    }
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    if (!pDlg->m_port.IsOpen()) {
        std::puts("soak: COM1 did not open on the pty");
        return 1;
    }
    const long nPeakStart = PeakRssKiB();
    const long nResidentStart = ResidentKiB();
    std::vector<long> residentByMillion;
    int nFewestRows = kViewRows;
    int nMostRows = 0;
    bool bTimedOut = false;

    const Clock::time_point start = Clock::now();
    CFeeder feeder(fixture.m_pty, pDlg->m_port);
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto nShown = std::uint64_t(pDlg->m_nRecvCount);
        const int nRows = pDlg->m_listRecv->GetItemCount();
        if (nShown >= kViewRows * kRowBytes) {
            nFewestRows = std::min(nFewestRows, nRows);
            nMostRows = std::max(nMostRows, nRows);
        }
        if (nShown >= (residentByMillion.size() + 1) * 1'000'000)
            residentByMillion.push_back(ResidentKiB());
        if (nShown == kTotal - kRowBytes)
            feeder.m_bSendLastRow = true;
        bTimedOut = Clock::now() - start > kTimeLimit;
        if (nShown >= kTotal || feeder.m_bFailed || bTimedOut)
            loop.quit();
    });
    watch.start(20);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const auto nShown = std::uint64_t(pDlg->m_nRecvCount);
    const int nRows = pDlg->m_listRecv->GetItemCount();
    const int nWrong = CountWrongRows(*pDlg->m_listRecv);
    const long nResidentEnd = ResidentKiB();
    std::printf("soak: %llu of %llu bytes in %.1f s, %.0f bytes/s\n", (unsigned long long)nShown,
                (unsigned long long)kTotal, seconds, double(nShown) / seconds);
    std::printf("soak: peak RSS %ld KiB at the start, %ld KiB at the end\n", nPeakStart, PeakRssKiB());
    std::printf("soak: resident KiB at the start %ld, after each million bytes", nResidentStart);
    for (long nKiB : residentByMillion)
        std::printf(" %ld", nKiB);
    std::printf(", at the end %ld\n", nResidentEnd);
    const long nResidentAtMillion = residentByMillion.empty() ? nResidentEnd : residentByMillion.front();
    std::printf("soak: view %d rows at the end, %d to %d while full; %d rows differ from the bytes fed\n",
                nRows, nFewestRows, nMostRows, nWrong);
    const bool bPassed = nShown == kTotal && !feeder.m_bFailed && !bTimedOut && nRows == kViewRows &&
                         nWrong == 0 && nFewestRows >= kViewRows - 1 && nMostRows <= kViewRows &&
                         nResidentEnd - nResidentAtMillion < kFlatKiB;
    std::puts(bPassed ? "soak: passed" : "soak: FAILED");
    return bPassed ? 0 : 1;
}
