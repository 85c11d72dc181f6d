// The frame window in the running program against the simulated controller: its button below
// the template's buttons, wrong replies marked, pause and clear of its own, the export as CSV
// (byte for byte what crossed the line) and pcap (as Wireshark reads it), with file errors
// reported as Save does, and the line since the port's opening when it opens later; and, on
// the window's own pty, the bytes a paused receive view loses and the log keeps, a burst of
// more frames than the log keeps, and the status line's count of the frames dropped for their
// bytes.
#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include "AppFixture.h"
#include "FileBytes.h"
#include "LogFrames.h"
#include "SimPeer.h"
#include "Tshark.h"
#include "WhenModal.h"
#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameWnd.h"
#include "app/pages/IntervalDlg.h"
#include "framework/Controls.h"
#include "framework/FileError.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"
#include "serial/LineReader.h"

namespace {

// Holding registers 3 and 4 keep what is written to them, 0 here: the reply is known.
const char* const kRequest = R"(\01\03\00\03\00\02\34\0B)";
const QString kRequestHex = QStringLiteral("01 03 00 03 00 02 34 0B");
const QString kReplyHex = QStringLiteral("01 03 04 00 00 00 00 FA 33");
const QString kSpoiltReplyHex = QStringLiteral("01 03 04 00 00 00 00 05 CC");

// The window on COM1, which leads to a simulated controller with `options`, the frame window
// open unless the test opens it later.
struct CFrameRun {
    explicit CFrameRun(const std::vector<std::string>& options, bool bOpenFrames = true)
        : m_peer(fixture.ConfigDir().toStdString() + "/sim-com1", options)
    {
        MapPort(fixture.ConfigDir().toStdString(), 1, fixture.ConfigDir().toStdString() + "/sim-com1");
        m_pDlg = fixture.StartWindow();
        if (bOpenFrames)
            m_pDlg->m_btnFrames->click();
    }

    CFrameWnd& Frames() const { return *m_pDlg->m_pFrameWnd; }
    const CFrameModel& Model() const { return *Frames().Model(); }

    // Sends `message` and waits until the log holds `frames` closed frames.
    bool SendAndWait(std::uint64_t frames, const char* message = kRequest)
    {
        m_pDlg->m_editSend->clear();
        QTest::keyClicks(m_pDlg->m_editSend, message);
        Click(*m_pDlg, res::IDC_SEND);
        return CAppFixture::WaitFor([&] { return m_pDlg->m_frameFeed.Log().Added() >= frames; });
    }

    QString Cell(int row, frames::Column column) const
    {
        return Model().data(Model().index(row, int(column)), Qt::DisplayRole).toString();
    }

    // Direction and bytes of every row the table shows.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < Model().rowCount(); ++row)
            rows << Cell(row, frames::Column::Direction) + " " + Cell(row, frames::Column::Bytes);
        return rows;
    }

    bool TableShows(int rows) const
    {
        return CAppFixture::WaitFor([&] { return Model().rowCount() == rows; });
    }

    CAppFixture fixture;
    CSimPeer m_peer;
    std::unique_ptr<CTestTerminalDlg> m_pDlg;
};

// The stamps of a pcap file's records, in nanoseconds: each record's head is its seconds and
// nanoseconds, then its length in the file, little-endian.
std::vector<std::int64_t> PcapStamps(const QByteArray& pcap)
{
    const auto word = [&](qsizetype nAt) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(pcap[nAt + i]);
        return value;
    };
    std::vector<std::int64_t> stamps;
    for (qsizetype nAt = 24; nAt + 16 <= pcap.size(); nAt += 16 + word(nAt + 8))
        stamps.push_back(std::int64_t(word(nAt)) * 1'000'000'000 + word(nAt + 4));
    return stamps;
}

void Export(CFrameWnd& frames, const QString& path)
{
    AnswerSaveDialog(path);
    frames.OnExport();
}

}  // namespace

class CFrameWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Below "清除(&R)", as wide, and kept against the right edge with the template's buttons.
    void buttonSitsBelowTheTemplatesButtons()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        QPushButton* pButton = pDlg->m_btnFrames;
        QCOMPARE(pButton->text(), QStringLiteral("帧(&F)"));
        const QRect clear = pDlg->GetDlgItem(res::IDC_CLEAR)->geometry();
        QCOMPARE(pButton->geometry(), pDlg->DialogUnitsToPixels({281, 136, 39, 12}));
        QVERIFY(pButton->y() > clear.bottom());
        pDlg->resize(1000, 700);
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->width() == 1000; }));
        QCOMPARE(pButton->geometry().right(), 1000 - 2);
        QCOMPARE(pButton->geometry().left(), pDlg->GetDlgItem(res::IDC_CLEAR)->geometry().left());
        QCOMPARE(pButton->y(), pDlg->DialogUnitsToPixels({281, 136, 39, 14}).y());
        pButton->click();
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_pFrameWnd && pDlg->m_pFrameWnd->isVisible(); }));
        QCOMPARE(pDlg->m_pFrameWnd->windowTitle(), QStringLiteral("帧"));
        QVERIFY(pDlg->m_pFrameWnd->Splitter()->indexOf(pDlg->m_pFrameWnd->Table()) == 0);
    }

    void wrongRepliesAreMarkedAndTheExportIsExact()
    {
        CFrameRun run({"--bad-check", "2"});
        QVERIFY(run.m_peer.IsServing());
        QVERIFY(run.SendAndWait(2));
        QVERIFY(run.SendAndWait(4));
        QVERIFY(run.TableShows(4));
        QCOMPARE(run.Rows(), (QStringList{"发 " + kRequestHex, "收 " + kReplyHex, "发 " + kRequestHex,
                                          "收 " + kSpoiltReplyHex}));
        QCOMPARE(run.Cell(1, frames::Column::Verdict), QStringLiteral("正确"));
        // The gap of 1200 baud 8N1 (the port's defaults) and the protocol the frames held to.
        QVERIFY2(run.Frames().StatusText().startsWith(QStringLiteral("帧间隔 29.17 ms（3.5 个字符时间）")),
                 qPrintable(run.Frames().StatusText()));
        QVERIFY2(run.Frames().StatusText().contains(QStringLiteral("协议 自动（MODBUS RTU）")),
                 qPrintable(run.Frames().StatusText()));
        QCOMPARE(run.Cell(3, frames::Column::Verdict), QStringLiteral("错误 应为 FA 33"));
        QCOMPARE(run.Cell(0, frames::Column::Pair), QStringLiteral("已应答 #2"));
        QCOMPARE(run.Cell(1, frames::Column::Pair), QStringLiteral("应答 #1"));
        QVERIFY(!run.Cell(1, frames::Column::Response).isEmpty());
        QVERIFY(run.Cell(1, frames::Column::Decoded).startsWith(QStringLiteral("从站1 功能03 读保持寄存器 4字节")));
        const QModelIndex bad = run.Model().index(3, int(frames::Column::Bytes));
        QVERIFY(run.Model().data(bad, Qt::BackgroundRole).isValid());
        QVERIFY(!run.Model().data(run.Model().index(1, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(QString::fromStdString(run.m_peer.Stop()),
                 QStringLiteral("requests=2 replies=2 bad_checks=1 no_replies=0 exceptions=0 echoes=0 others=0"));

        const QString path = run.fixture.ConfigDir() + "/frames.csv";
        Export(run.Frames(), path);
        const QStringList lines = QString::fromUtf8(FileBytes(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6);  // the header, four frames, and nothing after the last CRLF
        QCOMPARE(lines[0], QStringLiteral("index,time,delta_ms,direction,length,bytes,check,verdict,"
                                          "pair,response_ms,decoded,line_errors"));
        const QStringList tails = {"TX,8," + kRequestHex + ",modbus_rtu,ok", "RX,9," + kReplyHex + ",modbus_rtu,ok",
                                   "TX,8," + kRequestHex + ",modbus_rtu,ok",
                                   "RX,9," + kSpoiltReplyHex + ",modbus_rtu,bad"};
        // Each request with its reply, the time between them, and what the frame says.
        const QStringList pairs = {"answered:2", "reply:1", "answered:4", "reply:3"};
        const QRegularExpression pairing(QStringLiteral(R"(^,(\w+:\d+),\d+\.\d{3},从站1 功能03 .+$)"));
        const QRegularExpression head(QStringLiteral(
            R"(^(\d+),\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,(\d+\.\d\d)?,(.*)$)"));
        for (int row = 0; row < 4; ++row) {
            const QRegularExpressionMatch match = head.match(lines[row + 1]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[row + 1]));
            QCOMPARE(match.captured(1).toInt(), row + 1);
            QCOMPARE(match.captured(2).isEmpty(), row == 0);
            QVERIFY2(match.captured(3).startsWith(tails[row]), qPrintable(match.captured(3)));
            const QRegularExpressionMatch pair = pairing.match(match.captured(3).mid(tails[row].size()));
            QVERIFY2(pair.hasMatch(), qPrintable(match.captured(3)));
            QCOMPARE(pair.captured(1), pairs[row]);
        }
        QCOMPARE(lines[5], QString());
    }

    // A pcap capture of a write and a read on an echoing line, exported by the file type: the
    // frames stamped as the CSV's times, each echo from the master's side as the request it
    // repeats, so that Wireshark pairs each reply with its request even where, as for
    // function 06, the reply is the request's own bytes.
    void exportsPcapWithTheEchoAsARequest()
    {
        CFrameRun run({"--echo"});
        QVERIFY(run.SendAndWait(3, R"(\01\06\00\03\00\2A\F8\15)"));
        QVERIFY(run.SendAndWait(6));
        const QString csvPath = run.fixture.ConfigDir() + "/frames.csv";
        Export(run.Frames(), csvPath);
        const QString path = run.fixture.ConfigDir() + "/frames.pcap";
        Export(run.Frames(), path);
        const QByteArray pcap = FileBytes(path);
        QCOMPARE(pcap.left(4), QByteArray("\x4d\x3c\xb2\xa1", 4));
        QCOMPARE(std::uint8_t(pcap[20]), std::uint8_t(252));
        const QStringList lines = QString::fromUtf8(FileBytes(csvPath)).split(QStringLiteral("\r\n"));
        const std::vector<std::int64_t> stamps = PcapStamps(pcap);
        QCOMPARE(stamps.size(), std::size_t(6));
        for (std::size_t i = 0; i < stamps.size(); ++i) {
            const QDateTime time = QDateTime::fromString(lines[int(i) + 1].section(',', 1, 1), Qt::ISODateWithMs);
            QVERIFY2(time.isValid(), qPrintable(lines[int(i) + 1]));
            QVERIFY(std::abs(stamps[i] / 1'000'000 - time.toMSecsSinceEpoch()) < 1000);
        }

        if (!tshark::Installed())
            QSKIP("tshark is not installed: scripts/install-deps.sh installs it");
        const auto packets = tshark::Fields(path.toStdString(), {"-o", "mbrtu.tcp.port:502"},
                                            {"exported_pdu.src_port", "_ws.col.Info", "modbus.request_frame"});
        QVERIFY(packets);
        const std::vector<std::string> expected{
            "49152\t   Query: Unit:   1, Func:   6: Write Single Register\t",
            "49152\t   Query: Unit:   1, Func:   6: Write Single Register\t",
            "502\tResponse: Unit:   1, Func:   6: Write Single Register\t2",
            "49152\t   Query: Unit:   1, Func:   3: Read Holding Registers\t",
            "49152\t   Query: Unit:   1, Func:   3: Read Holding Registers\t",
            "502\tResponse: Unit:   1, Func:   3: Read Holding Registers\t5",
        };
        QCOMPARE(*packets, expected);
    }

    void echoesAndSilencesAreFramesOfTheirOwn()
    {
        CFrameRun run({"--echo", "--no-reply", "2"});
        QVERIFY(run.SendAndWait(3));
        QVERIFY(run.SendAndWait(5));
        QTest::qWait(300);  // no reply comes to the second request
        run.Frames().Refresh();
        QCOMPARE(run.Rows(), (QStringList{"发 " + kRequestHex, "收 " + kRequestHex, "收 " + kReplyHex,
                                          "发 " + kRequestHex, "收 " + kRequestHex}));
    }

    // Pause holds the table while the log goes on; Clear empties the log and the table only.
    void pausesAndClearsOnItsOwn()
    {
        CFrameRun run({});
        QVERIFY(run.SendAndWait(2));
        QVERIFY(run.TableShows(2));
        run.Frames().OnPause();
        QVERIFY(run.SendAndWait(4));
        QTest::qWait(2 * CFrameWnd::kRefreshMs);
        QCOMPARE(run.Model().rowCount(), 2);
        run.Frames().OnContinue();
        QCOMPARE(run.Model().rowCount(), 4);
        QVERIFY(CAppFixture::WaitFor([&] { return run.m_pDlg->m_listRecv->GetItemCount() > 0; }));
        const int recvRows = run.m_pDlg->m_listRecv->GetItemCount();
        const QString recvCount = run.m_pDlg->m_editRecvCount->text();
        run.Frames().OnClear();
        QCOMPARE(run.Model().rowCount(), 0);
        QCOMPARE(run.m_pDlg->m_listRecv->GetItemCount(), recvRows);
        QCOMPARE(run.m_pDlg->m_editRecvCount->text(), recvCount);
        QVERIFY(run.SendAndWait(2));
        QVERIFY(run.TableShows(2));
        QCOMPARE(run.Cell(0, frames::Column::Number), QStringLiteral("1"));
    }

    // With the frame window closed only the line tick feeds the log. It rests on the silent
    // line, the bytes and a send wake it, and it ticks on while a frame is open or a request
    // waits: the frame closes after its gap, the unanswered request times out.
    void theLineTickWakesForTheLineAndStaysWhileTimeIsDue()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        pDlg->m_pFrameWnd->close();
        QTest::qWait(3 * 200);
        // The reader takes what comes at once: nothing waits at the device to be counted.
        QCOMPARE(::write(fixture.m_pty.Master(), "hi", 2), ssize_t(2));
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_frameFeed.Log().Added() == 1; }));
        QCOMPARE(pDlg->m_frameFeed.Log().Frames().back().bytes, (std::vector<std::uint8_t>{'h', 'i'}));

        QTest::qWait(3 * 200);
        controls::SetWindowText(pDlg->m_editSend, "AB");
        pDlg->OnSend();
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_frameFeed.Log().Added() == 2; }));
        const std::uint64_t request = pDlg->m_frameFeed.Log().Frames().back().index;
        QVERIFY(CAppFixture::WaitFor(
            [&] { return pDlg->m_frameFeed.Poll().PairOf(request).mark == polling::EPairMark::kTimedOut; }));
    }

    // The log records from the port's opening: the window opened 10 s later, while the
    // controller is being polled, shows every frame since then, and once the sending has
    // stopped its statistics are the controller's counts. The requests go out further apart
    // than the reply time-out, so that each is answered or timed out before the next.
    void theWindowOpenedLaterShowsTheLineSinceThePortOpened()
    {
        CFrameRun run({"--bad-check", "4", "--no-reply", "3"}, false);
        QVERIFY(run.m_peer.IsServing());
        controls::SetWindowText(run.m_pDlg->m_editSend, kRequest);
        run.m_pDlg->SetTimer(CTerminalDlg::kSendTimer, 1100, true);
        QTest::qWait(10000);
        const int nSentBefore = run.m_pDlg->m_nSendCount;
        run.m_pDlg->m_btnFrames->click();
        QTest::qWait(1500);
        run.m_pDlg->KillTimer(CTerminalDlg::kSendTimer);
        // The last request's time-out.
        QTest::qWait(1500);
        run.Frames().Refresh();

        const std::map<std::string, std::uint64_t> counts = ParseCounts(run.m_peer.Stop());
        const polling::CSlaveStats stats = run.m_pDlg->m_frameFeed.Poll().Stats().total;
        QVERIFY2(nSentBefore >= 8, qPrintable(QString::number(nSentBefore)));
        QCOMPARE(stats.requests, counts.at("requests"));
        QCOMPARE(stats.replies, counts.at("replies"));
        QCOMPARE(stats.badChecks, counts.at("bad_checks"));
        QCOMPARE(stats.timeouts, counts.at("no_replies"));
        QCOMPARE(stats.unexpected, std::uint64_t(0));
        QCOMPARE(std::uint64_t(run.Model().rowCount()), counts.at("requests") + counts.at("replies"));
        QCOMPARE(run.Cell(0, frames::Column::Number), QStringLiteral("1"));
        QCOMPARE(run.Rows().front(), "发 " + kRequestHex);
    }

    // While the receive view is paused the log gets every byte; the view's queue keeps what a
    // driver would, Continue shows it, and the status line counts what the view lost.
    void aPausedViewLosesWhatItsQueueCannotHoldAndTheLogNothing()
    {
        constexpr std::size_t kQueue = serial::CLineReader::kQueueBytes;
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        pDlg->m_btnPause->click();
        const Bytes sent = BytePattern(3 * kQueue);
        QCOMPARE(::write(fixture.m_pty.Master(), sent.data(), sent.size()), ssize_t(sent.size()));
        const auto logged = [&] {
            const linelog::CLineLog& log = pDlg->m_frameFeed.Log();
            std::size_t bytes = log.Open() ? log.Open()->bytes.size() : 0;
            for (const linelog::CFrame& frame : log.Frames())
                bytes += frame.bytes.size();
            return bytes;
        };
        QVERIFY(CAppFixture::WaitFor([&] { return logged() == sent.size(); }));
        QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);
        const QString dropped = QStringLiteral("接收视图丢弃 %1 字节").arg(2 * kQueue);
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_pFrameWnd->StatusText().endsWith(dropped); }));

        pDlg->m_btnContinue->click();
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_nRecvCount == int(kQueue); }));
        QTest::qWait(300);
        QCOMPARE(pDlg->m_nRecvCount, int(kQueue));
        // The view keeps its last 1000 rows of 16 bytes.
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), Bytes(sent.begin() + kQueue - 16000, sent.begin() + kQueue));
    }

    // With CR ending frames, one burst of CRs makes more frames between two intakes than the
    // log keeps. The program goes on; table, statistics and status line agree on what was kept,
    // and everything else is counted as dropped.
    void aBurstBeyondTheLogsBoundIsCountedAsDropped()
    {
        constexpr std::uint64_t kBurst = 200000;
        constexpr std::uint64_t kKeep = linelog::CLineLog::kKeep;
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        CFrameWnd& frames = *pDlg->m_pFrameWnd;
        QComboBox* pTerminator = nullptr;
        for (QComboBox* pBox : frames.findChildren<QComboBox*>())
            if (pBox->findText(QStringLiteral("CR (0D)")) >= 0)
                pTerminator = pBox;
        QVERIFY(pTerminator);
        pTerminator->setCurrentIndex(pTerminator->findText(QStringLiteral("CR (0D)")));
        const int master = fixture.m_pty.Master();
        // A frame the poll log holds before the burst comes.
        QCOMPARE(::write(master, "\r", 1), ssize_t(1));
        QVERIFY(CAppFixture::WaitFor([&] { return frames.Model()->rowCount() == 1; }));

        // The burst goes out as fast as the window's receive ticks take it, run here one after
        // another: no intake comes between them, so the next one finds the whole burst. The
        // port holds no more for the view than half its queue, so none is dropped for it.
        constexpr std::size_t kRoom = serial::CLineReader::kQueueBytes / 2;
        const std::string burst(kBurst, '\r');
        const int flags = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
        QElapsedTimer clock;
        clock.start();
        for (std::size_t done = 0; pDlg->m_nRecvCount < int(kBurst + 1) && clock.elapsed() < 30000;) {
            const std::size_t room = kRoom - std::min<std::size_t>(kRoom, pDlg->m_port.WaitingForRead());
            const ssize_t n = ::write(master, burst.data() + done, std::min(room, burst.size() - done));
            done += n > 0 ? std::size_t(n) : 0;
            RunReceiveTick(*pDlg);
        }
        ::fcntl(master, F_SETFL, flags);
        QCOMPARE(pDlg->m_nRecvCount, int(kBurst + 1));
        QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_frameFeed.Log().Added() == kBurst + 1; }));
        frames.Refresh();

        const frames::CFrameFeed& feed = pDlg->m_frameFeed;
        QCOMPARE(feed.Log().Dropped(), kBurst + 1 - kKeep);
        QCOMPARE(std::uint64_t(frames.Model()->rowCount()), kKeep);
        QCOMPARE(frames.Model()->data(frames.Model()->index(0, int(frames::Column::Number)), Qt::DisplayRole).toString(),
                 QString::number(kBurst + 2 - kKeep));
        QCOMPARE(feed.Poll().Stats().total.unexpected, kKeep);
        QVERIFY2(frames.StatusText().endsWith(QStringLiteral("已记录 %1 帧，已丢弃 %2 帧").arg(kBurst + 1).arg(kBurst + 1 - kKeep)),
                 qPrintable(frames.StatusText()));
    }

    // Frames of 4,096 bytes fill the log's byte bound long before its frame bound: the status
    // line counts the frames dropped for it.
    void theStatusLineCountsFramesDroppedForTheirBytes()
    {
        constexpr std::size_t kFits = linelog::CLineLog::kKeepBytes / 4096;
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        for (std::size_t i = 0; i < kFits + 5; ++i) {
            const linedata::CStamp at{std::int64_t(i) * 1'000'000, 0};
            pDlg->m_frameFeed.Add({linedata::EDirection::kReceived, at, at, std::vector<std::uint8_t>(4096, 0x55)});
        }
        pDlg->m_pFrameWnd->Refresh();
        QCOMPARE(pDlg->m_pFrameWnd->Model()->rowCount(), int(kFits));
        QVERIFY2(pDlg->m_pFrameWnd->StatusText().endsWith(QStringLiteral("已记录 %1 帧，已丢弃 5 帧").arg(kFits + 5)),
                 qPrintable(pDlg->m_pFrameWnd->StatusText()));
    }

    // Two requests alike before the reply to the first: the reply may answer either, and the
    // status line says why and what the line took to answer the request that went out alone.
    void theStatusLineNamesOverlappingReplies()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        CFrameWnd& frames = *pDlg->m_pFrameWnd;
        const std::vector<std::uint8_t> request = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
        const std::vector<std::uint8_t> reply = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
        constexpr std::int64_t kMs = 1'000'000;
        using linedata::EDirection;
        pDlg->m_frameFeed.Add({EDirection::kSent, {0, 0}, {1 * kMs, 0}, request});
        pDlg->m_frameFeed.Add({EDirection::kSent, {100 * kMs, 0}, {101 * kMs, 0}, request});
        pDlg->m_frameFeed.Add({EDirection::kReceived, {151 * kMs, 0}, {151 * kMs, 0}, reply});
        frames.Refresh();
        QVERIFY(CAppFixture::WaitFor([&] { return frames.Model()->rowCount() == 3; }));
        const CFrameModel& model = *frames.Model();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.data(model.index(row, int(frames::Column::Pair)), Qt::DisplayRole).toString(),
                     QStringLiteral("重叠"));
        QVERIFY2(frames.StatusText().endsWith(QStringLiteral("已丢弃 0 帧    发送间隔短于应答时间（请求到下一接收帧的中位时间 150.00 ms）")),
                 qPrintable(frames.StatusText()));
        frames.OnClear();
        QVERIFY2(frames.StatusText().endsWith(QStringLiteral("已丢弃 0 帧")), qPrintable(frames.StatusText()));
    }

    // The window's continuous send every 100 ms to a controller that answers each request after
    // 150 ms: every reply is paired with its own request or marked 重叠, never given a time
    // below the controller's, and the status line says why.
    void continuousSendingFasterThanTheControllerAnswers()
    {
        constexpr std::int64_t kDelayNs = 150'000'000;
        CFrameRun run({"--delay", "150"});
        QVERIFY(run.m_peer.IsServing());
        CTestTerminalDlg& dlg = *run.m_pDlg;
        dlg.m_editSend->clear();
        QTest::keyClicks(dlg.m_editSend, kRequest);
        WhenModal<QDialog>(
            [](QDialog* pModal) {
                if (auto* pDlg = dynamic_cast<CIntervalDlg*>(pModal)) {
                    qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL))->setText(QStringLiteral("100"));
                    Click(*pDlg, res::IDOK);
                }
            },
            1000);
        dlg.m_btnContinuous->click();
        const frames::CFrameFeed& feed = dlg.m_frameFeed;
        QVERIFY(CAppFixture::WaitFor([&] { return feed.Log().Added() >= 40; }, 10000));
        dlg.m_btnContinuous->click();
        QTest::qWait(1300);  // the last replies, and the waiting requests' time-out
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
        for (const linelog::CFrame& frame : feed.Log().Frames()) {
            const polling::CPair pair = feed.Poll().PairOf(frame.index);
            const bool bSent = frame.direction == linedata::EDirection::kSent;
            (bSent ? sent : received) += 1;
            const bool bPaired = pair.mark == (bSent ? polling::EPairMark::kAnswered : polling::EPairMark::kReply);
            QVERIFY2(bPaired || pair.mark == polling::EPairMark::kOverlap, qPrintable(QString::number(frame.index)));
            QVERIFY2(!bPaired || pair.responseNs >= kDelayNs, qPrintable(QString::number(pair.responseNs)));
        }
        QCOMPARE(received, sent);
        QVERIFY2(run.Frames().StatusText().contains(QStringLiteral("发送间隔短于应答时间")),
                 qPrintable(run.Frames().StatusText()));
    }

    void exportErrorsAreReportedAsSaveReportsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "full.csv";
        QTest::newRow("pcap") << "full.pcap";
    }

    void exportErrorsAreReportedAsSaveReportsThem()
    {
        QFETCH(QString, name);
        CFrameRun run({});
        QVERIFY(run.SendAndWait(2));
        const QString path = run.fixture.ConfigDir() + "/" + name;
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        CMessageBoxAnswerer boxes;
        Export(run.Frames(), path);
        // The dialog's question whether to replace the file comes first.
        QVERIFY(!boxes.m_boxes.empty());
        QCOMPARE(boxes.m_boxes.back().m_strText, FileErrorText(FileError::DiskFull, path));
        QCOMPARE(boxes.m_boxes.back().m_nIcon, int(QMessageBox::Critical));
    }
};

QTEST_MAIN(CFrameWindowTest)
#include "FrameWindowTest.moc"
