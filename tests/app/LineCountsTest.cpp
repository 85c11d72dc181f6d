// The driver's counts of line faults in the frame window, from a driver stood in for that keeps
// them: they count from the port's opening, rise as the driver's do, and a count no longer 0
// is red; a rise of the overruns is a row between the frames it came between. A pty keeps
// none, and the window shows none.
#include <unistd.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "AppFixture.h"
#include "LineStandIn.h"
#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"
#include "app/frames/FrameWnd.h"
#include "serial/LineClock.h"

namespace {

const QString kRed = QStringLiteral("<span style=\"color:#b00000\">%1</span>");

// Each row's number and bytes, or what a note's row says.
QStringList Rows(const CFrameModel& model)
{
    const auto cell = [&](int row, frames::Column column) {
        return model.data(model.index(row, int(column)), Qt::DisplayRole).toString();
    };
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << (model.NoteAt(row) ? cell(row, frames::Column::Bytes)
                                   : cell(row, frames::Column::Number) + " " + cell(row, frames::Column::Bytes));
    return rows;
}

// The window on a pty whose driver is stood in for, its frame window open.
struct CCountedLine {
    explicit CCountedLine(std::optional<serial_icounter_struct> counts)
    {
        LineStandIn().SetCounts(counts);
        m_pDlg = m_fixture.StartWindow();
        m_pDlg->m_btnFrames->click();
    }

    // Sends `bytes` from the other end and waits until the log has closed them as frame `frame`.
    bool Receive(const std::string& bytes, std::uint64_t frame)
    {
        if (::write(m_fixture.m_pty.Master(), bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            return false;
        return CAppFixture::WaitFor([&] { return m_pDlg->m_frameFeed.Log().Added() == frame; });
    }

    bool Shows(int rows) const
    {
        return CAppFixture::WaitFor([&] { return m_pDlg->m_pFrameWnd->Model()->rowCount() == rows; });
    }

    CAppFixture m_fixture;
    std::unique_ptr<CTestTerminalDlg> m_pDlg;
};

}  // namespace

class CLineCountsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { LineStandIn().SetCounts(std::nullopt); }

    void countsRiseFromTheOpeningAndChangedOnesAreRed()
    {
        serial_icounter_struct counts{};
        counts.frame = 9;
        counts.overrun = 4;
        LineStandIn().SetCounts(counts);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        CFrameWnd& frames = *pDlg->m_pFrameWnd;
        QVERIFY(CAppFixture::WaitFor([&] { return !frames.CountsText().isEmpty(); }));
        QCOMPARE(frames.CountsText(),
                 QString::fromUtf8("自打开以来　帧错误 0　校验错误 0　溢出 0　缓冲区溢出 0　中断 0"));

        counts.parity += 2;
        counts.brk += 1;
        LineStandIn().SetCounts(counts);
        const QString risen = QString::fromUtf8("自打开以来　帧错误 0　校验错误 %1　溢出 0　缓冲区溢出 0　中断 %2")
                                  .arg(kRed.arg(2), kRed.arg(1));
        QVERIFY2(CAppFixture::WaitFor([&] { return frames.CountsText() == risen; }), qPrintable(frames.CountsText()));
    }

    // Overruns counted between two frames are a row between them with their number; where the
    // count stays as it was, or only other counts rise, no row comes.
    void overrunsAreARowBetweenTheFramesTheyFellBetween()
    {
        serial_icounter_struct counts{};
        counts.overrun = 4;
        CCountedLine line(counts);
        QVERIFY(line.Receive("\x01\x02", 1));
        counts.overrun += 3;
        LineStandIn().SetCounts(counts);
        QVERIFY(line.Shows(2));
        QVERIFY(line.Receive("\x03", 2));
        counts.frame += 2;
        counts.buf_overrun += 9;
        LineStandIn().SetCounts(counts);
        QVERIFY(line.Receive("\x04", 3));
        counts.overrun += 1;
        LineStandIn().SetCounts(counts);
        QVERIFY(line.Shows(5));
        QVERIFY(line.Receive("\x05", 4));
        QVERIFY(line.Shows(6));
        CFrameWnd& frames = *line.m_pDlg->m_pFrameWnd;
        QCOMPARE(Rows(*frames.Model()), (QStringList{"1 01 02", "溢出 3 次", "2 03", "3 04", "溢出 1 次", "4 05"}));
        QVERIFY2(frames.StatusText().contains(QStringLiteral("已记录 4 帧")), qPrintable(frames.StatusText()));
        QVERIFY2(frames.CountsText().contains(QStringLiteral("溢出 %1").arg(kRed.arg(4))), qPrintable(frames.CountsText()));
    }

    // A note that comes above the frame still open, in a table longer than the window: the
    // view goes on showing the newest row.
    void theViewFollowsTheNewestPastANoteAboveTheOpenFrame()
    {
        serial_icounter_struct counts{};
        CCountedLine line(counts);
        CTestTerminalDlg& dlg = *line.m_pDlg;
        CFrameWnd& frames = *dlg.m_pFrameWnd;
        constexpr int kFrames = 300;
        for (int i = 0; i < kFrames; ++i) {
            const linedata::CStamp at{std::int64_t(i) * 1'000'000, 0};
            dlg.m_frameFeed.Add({linedata::EDirection::kSent, at, at, {std::uint8_t(i)}});
        }
        // Stamped ahead, so that no tick finds the line silent for the gap.
        linedata::CStamp ahead = serial::StampNow();
        ahead.monoNs += 60'000'000'000;
        dlg.m_frameFeed.Add({linedata::EDirection::kReceived, ahead, ahead, {0x55}});
        QVERIFY(line.Shows(kFrames + 1));
        QScrollBar* pBar = frames.Table()->verticalScrollBar();
        QVERIFY(pBar->maximum() > 0);
        QCOMPARE(pBar->value(), pBar->maximum());
        counts.overrun = 2;
        LineStandIn().SetCounts(counts);
        QVERIFY(line.Shows(kFrames + 2));
        QVERIFY(frames.Model()->NoteAt(kFrames) != nullptr);
        QCOMPARE(pBar->value(), pBar->maximum());
        const QTableView& table = *frames.Table();
        QCOMPARE(table.rowAt(table.viewport()->height() - 2), kFrames + 1);
    }

    void aPtyNotesNoOverruns()
    {
        CCountedLine line(std::nullopt);
        QVERIFY(line.Receive("\x01", 1));
        QVERIFY(line.Receive("\x02", 2));
        QTest::qWait(2 * CFrameWnd::kRefreshMs);
        QCOMPARE(Rows(*line.m_pDlg->m_pFrameWnd->Model()), (QStringList{"1 01", "2 02"}));
    }

    void aPtyShowsNoCounts()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        QTest::qWait(2 * CFrameWnd::kRefreshMs);
        QCOMPARE(pDlg->m_pFrameWnd->CountsText(), QString());
    }
};

QTEST_MAIN(CLineCountsTest)
#include "LineCountsTest.moc"
