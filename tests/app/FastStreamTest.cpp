// A stream at the pace of 921600 baud with 8N1 framing, 92,160 bytes a second, written by the
// peer in 10 ms slices for 10 s, reaches the view and the saved file complete.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "AppFixture.h"
#include "framework/ReportList.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBytesPerSecond = 92160;
constexpr std::size_t kSlices = 1000;
constexpr auto kSlice = 10ms;
constexpr std::size_t kTotal = kBytesPerSecond * 10;
constexpr std::size_t kViewBytes = 1000 * 16;

Bytes Stream()
{
    Bytes bytes(kTotal);
    std::uint32_t x = 12345;
    for (unsigned char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

// The peer: each slice brings the stream up to its share of the time so far. Writes block
// when the line is full, so a reader that falls behind makes the peer late.
class CPacedWriter {
public:
    CPacedWriter(int fd, const Bytes& bytes) : m_thread([this, fd, &bytes] { Run(fd, bytes); }) {}
    ~CPacedWriter() { m_thread.join(); }

    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<std::size_t> m_nWritten{0};
    std::atomic<long long> m_nElapsedMs{0};

private:
    void Run(int fd, const Bytes& bytes)
    {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 1; k <= kSlices && !m_bFailed; ++k) {
            std::this_thread::sleep_until(start + k * kSlice);
            const std::size_t nTarget = kTotal * k / kSlices;
            while (m_nWritten < nTarget) {
                const ssize_t n = ::write(fd, bytes.data() + m_nWritten, nTarget - m_nWritten);
                if (n <= 0) {
                    m_bFailed = true;
                    break;
                }
                m_nWritten += std::size_t(n);
            }
        }
        m_nElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start).count();
        m_bDone = true;
    }

    std::thread m_thread;
};

// Lets the window's own event loop run, as the modal loop would, until `done` or the time;
// `sample` runs every 10 ms meanwhile.
void RunUntil(const std::function<bool()>& done, int nTimeoutMs,
              const std::function<void()>& sample = {})
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (sample)
            sample();
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

class CFastStreamTest : public QObject {
    Q_OBJECT
private slots:
    void pacedStreamArrivesComplete()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        const Bytes sent = Stream();
        StreamAndKeepPace(fixture, *pDlg, sent);
        if (QTest::currentTestFailed())
            return;
        const QString total = QString::number(kTotal);
        RunUntil([&] { return pDlg->m_editRecvCount->text() == total; }, 3000);
        QCOMPARE(pDlg->m_editRecvCount->text(), total);

        const Bytes tail(sent.end() - std::ptrdiff_t(kViewBytes), sent.end());
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 1000);
        QVERIFY(ShownBytes(*pDlg->m_listRecv) == tail);
        char lastAddress[16];
        std::snprintf(lastAddress, sizeof lastAddress, "%08X ", unsigned((kTotal - 1) / 16 * 16));
        QCOMPARE(pDlg->m_listRecv->GetItemText(999, 0), std::string(lastAddress));

        const QString path = fixture.ConfigDir() + QStringLiteral("/stream.txt");
        AnswerSaveDialog(path);
        pDlg->OnSave();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().toStdString() == SavedFile(std::uint32_t(kTotal - kViewBytes), tail));
    }

    // A peer that writes as fast as the line takes (a pty has no rate) outruns the view's
    // queue: the bytes must wait in the driver, holding the peer back, not be dropped.
    void unpacedWriterLosesNoByte()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        const Bytes sent = Stream();
        std::thread writer([&] {
            for (std::size_t done = 0; done < sent.size();) {
                const ssize_t n = write(fixture.m_pty.Master(), sent.data() + done, sent.size() - done);
                if (n <= 0)
                    return;
                done += std::size_t(n);
            }
        });
        const QString total = QString::number(kTotal);
        RunUntil([&] { return pDlg->m_editRecvCount->text() == total; }, 20000);
        writer.join();
        QCOMPARE(pDlg->m_editRecvCount->text(), total);
        QCOMPARE(pDlg->m_port.DroppedForRead(), std::uint64_t{0});
        QVERIFY(ShownBytes(*pDlg->m_listRecv) == Bytes(sent.end() - std::ptrdiff_t(kViewBytes), sent.end()));
    }

private:
    static void StreamAndKeepPace(CAppFixture& fixture, CTestTerminalDlg& dlg, const Bytes& sent)
    {
        // What the peer has sent and the view not yet counted, wherever it waits.
        long long nMaxBacklog = 0;
        CPacedWriter writer(fixture.m_pty.Master(), sent);
        RunUntil([&] { return writer.m_bDone.load(); }, 20000, [&] {
            const auto nWritten = static_cast<long long>(writer.m_nWritten.load());
            nMaxBacklog = std::max(nMaxBacklog, nWritten - dlg.m_nRecvCount);
        });
        QVERIFY(writer.m_bDone);
        QVERIFY(!writer.m_bFailed);
        QVERIFY2(writer.m_nElapsedMs < 10500, qPrintable(QString::number(writer.m_nElapsedMs)));
        // One period brings 9216 bytes; a reader that keeps up never lets much more wait.
        QVERIFY2(nMaxBacklog < 2 * 9216, qPrintable(QString::number(nMaxBacklog)));
    }
};

QTEST_MAIN(CFastStreamTest)
#include "FastStreamTest.moc"
