// The frame window's cells, its table over the line log, and the feed from the port's stamped
// chunks into the log: fed by hand, no port and no window.
#include <QBrush>
#include <QTest>

#include "app/frames/FrameDelegate.h"
#include "app/frames/FrameTable.h"

#include "app/frames/FrameCells.h"
#include "app/frames/FrameExport.h"
#include "app/frames/FrameFeed.h"
#include "app/frames/FrameModel.h"

using linedata::EDirection;
using linelog::CFrame;

namespace {

using ByteList = std::vector<std::uint8_t>;

// Nanoseconds in a millisecond. The log's stamps count nanoseconds, while the tests give their
// times in milliseconds.
constexpr std::int64_t kMs = 1'000'000;
// 2026-12-22 10:28:20.123 UTC.
constexpr std::int64_t kWall = 1'797'935'300'123'000'000;

// Builds a chunk whose first and last byte share one stamp. The monotonic and wall clocks advance
// together: atMs = 10 gives 10,000,000 ns and kWall plus 10 ms. A chunk that spans time has to be
// written out by hand, as feedTurnsChunksIntoFrames does.
linedata::CChunk Chunk(EDirection direction, std::int64_t atMs, ByteList bytes)
{
    const linedata::CStamp stamp{atMs * kMs, kWall + atMs * kMs};
    return {direction, stamp, stamp, std::move(bytes)};
}

// The verdict and the expected value are taken as given and nothing is computed from the bytes, so
// the cell tests depend on the formatting alone and not on the checksum code.
CFrame Checked(ByteList bytes, linelog::ECheck check, linelog::EVerdict verdict, std::uint16_t expected)
{
    CFrame frame;
    frame.bytes = std::move(bytes);
    frame.check = check;
    frame.verdict = verdict;
    frame.expected = expected;
    return frame;
}

// An invalid QVariant turns into an empty string, so a comparison with QString() accepts both a
// cell without data and one with empty text.
QString Cell(const CFrameModel& model, int row, frames::Column column)
{
    return model.data(model.index(row, int(column)), Qt::DisplayRole).toString();
}

// The number column of every row, as the view would read it.
QStringList Numbers(const CFrameModel& model)
{
    // Goes by the model's row count, not the log's, since the two differ until Sync has run.
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers << Cell(model, row, frames::Column::Number);
    return numbers;
}

// Each row's number, or what a note's row says.
QStringList NumbersAndNotes(const CFrameModel& model)
{
    QStringList rows;
    // A note has no number, so its text is read from the bytes column instead. This gives the
    // tests one list that shows the order of frames and notes together.
    for (int row = 0; row < model.rowCount(); ++row)
        rows << (model.NoteAt(row) ? Cell(model, row, frames::Column::Bytes) : Cell(model, row, frames::Column::Number));
    return rows;
}

// A log with a gap of 4 ms and no checks, so that only the framing shows.
linelog::CFrameRules Rules()
{
    linelog::CFrameRules rules;
    // Received chunks 2 ms apart therefore join into one frame and chunks 10 ms apart do not. The
    // gap is marked as the user's.
    rules.gap = {4 * kMs, linelog::EGapSource::kUser};
    rules.protocol = linelog::EProtocol::kNone;
    return rules;
}

// The same, checking each frame as MODBUS RTU.
linelog::CFrameRules ModbusRules()
{
    linelog::CFrameRules rules = Rules();
    rules.protocol = linelog::EProtocol::kModbusRtu;
    return rules;
}

}  // namespace

// A slot ending in _data fills the table of rows for the slot of the same name, which runs once
// for each row. In the model tests the log is declared before the model because the model reads it
// by reference and must be destroyed first.
class CFrameModelTest : public QObject {
    Q_OBJECT
private slots:
    void cellsSayWhatTheFrameIs_data()
    {
        using linelog::ECheck;
        using linelog::EVerdict;
        // Every row below must stream its values in this order and with these types, and QFETCH
        // looks them up by these names.
        QTest::addColumn<CFrame>("frame");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("verdict");
        // The expected value holds the CRC in the order its bytes stand on the line: 84 0A in the
        // frame is 0x840A here.
        QTest::newRow("MODBUS good") << Checked({1, 3, 0, 0, 0, 1, 0x84, 0x0A}, ECheck::kModbusRtu, EVerdict::kOk, 0x840A)
                                     << false << "MODBUS RTU" << "正确";
        // The frame carries 38 4F, and the cell names the right bytes, 39 9B, written in the order
        // they would be sent.
        QTest::newRow("MODBUS wrong, with the CRC it should carry")
            << Checked({1, 3, 2, 0, 0x2A, 0x38, 0x4F}, ECheck::kModbusRtu, EVerdict::kBad, 0x399B) << false
            << "MODBUS RTU" << "错误 应为 39 9B";
        // Two bytes leave no room for a CRC after the address and function, so the cell says 格式不符
        // instead of naming an expected value.
        QTest::newRow("MODBUS too short for a CRC")
            << Checked({1, 3}, ECheck::kModbusRtu, EVerdict::kBad, 0) << false << "MODBUS RTU" << "错误 格式不符";
        // Host Link's check is a single byte, so its expected value is written as two digits,
        // where a MODBUS CRC takes two pairs.
        QTest::newRow("Host Link wrong FCS")
            << Checked({'@', '0', '0', 'R', 'D', '5', '6', '*', '\r'}, ECheck::kHostLink, EVerdict::kBad, 0x57)
            << false << "Host Link" << "错误 应为 57";
        QTest::newRow("unchecked") << Checked({'h', 'i'}, ECheck::kNone, EVerdict::kNone, 0) << false << ""
                                   << "";
        // The open flag comes from the caller, not from the frame: the same bytes without it would
        // have an empty verdict.
        QTest::newRow("still open") << Checked({1, 3}, ECheck::kNone, EVerdict::kNone, 0) << true << ""
                                    << "接收中";
        CFrame cut = Checked(ByteList(4096, 0x55), ECheck::kNone, EVerdict::kNone, 0);
        cut.cut = true;
        QTest::newRow("cut at the size bound") << cut << false << "" << "截断";
        // The CRC holds over the bytes as they came, yet one came with a line error.
        CFrame marked = Checked({1, 3, 0, 0, 0, 1, 0x84, 0x0A}, ECheck::kModbusRtu, EVerdict::kOk, 0x840A);
        // The line error takes the place of 正确 although the verdict is still kOk, because a
        // matching CRC does not vouch for a byte that came in damaged.
        marked.marks = {{3, linedata::EMarkKind::kLineError}};
        QTest::newRow("a byte with a line error") << marked << false << "MODBUS RTU" << "线路错误";
        // Streaming copied the frame into the row above, so changing it now affects the next row
        // alone. The two words appear together, the line error first.
        marked.cut = true;
        QTest::newRow("a line error, cut") << marked << false << "MODBUS RTU" << "线路错误 截断";
    }

    void cellsSayWhatTheFrameIs()
    {
        QFETCH(CFrame, frame);
        QFETCH(bool, open);
        QFETCH(QString, check);
        QFETCH(QString, verdict);
        // A null previous frame will do here, since neither the check nor the verdict depends on
        // the frame before.
        QCOMPARE(QString::fromStdString(frames::FrameCell(frame, nullptr, frames::Column::Check, open)), check);
        QCOMPARE(QString::fromStdString(frames::FrameCell(frame, nullptr, frames::Column::Verdict, open)),
                 verdict);
    }

    void cellsOfTimeDirectionAndBytes()
    {
        CFrame previous;
        previous.first = {100 * kMs, kWall};
        CFrame frame;
        frame.index = 7;
        frame.direction = EDirection::kSent;
        // Starts 12,345,678 ns after the previous frame. That is 12.345678 ms, which the interval
        // cell rounds to 12.35.
        frame.first = {100 * kMs + 12'345'678, kWall + 12'345'678};
        frame.bytes = {0x01, 0xAB, 0x00};
        const auto cell = [&](frames::Column column, const CFrame* before) {
            return QString::fromStdString(frames::FrameCell(frame, before, column));
        };
        QCOMPARE(cell(frames::Column::Number, &previous), QStringLiteral("7"));
        QCOMPARE(cell(frames::Column::Delta, &previous), QStringLiteral("12.35"));
        // The first frame has nothing to measure from, so its interval is empty rather than zero.
        QCOMPARE(cell(frames::Column::Delta, nullptr), QString());
        QCOMPARE(cell(frames::Column::Direction, nullptr), QStringLiteral("发"));
        QCOMPARE(cell(frames::Column::Length, nullptr), QStringLiteral("3"));
        QCOMPARE(cell(frames::Column::Bytes, nullptr), QStringLiteral("01 AB 00"));
        // A long frame shows its first bytes and how many more it holds.
        frame.bytes.assign(frames::kShownBytes + 952, 0x7E);
        const QString shown = cell(frames::Column::Bytes, nullptr);
        QVERIFY2(shown.endsWith(QStringLiteral("7E 7E … (+952)")), qPrintable(shown));
        // The tail (+952) contains no 7E, so the count of 7E is exactly the number of bytes shown.
        QCOMPARE(shown.count(QStringLiteral("7E")), int(frames::kShownBytes));
        // While it still grows, the length cell alone tells how many bytes it holds.
        QVERIFY2(QString::fromStdString(frames::FrameCell(frame, nullptr, frames::Column::Bytes, true))
                     .endsWith(QStringLiteral("7E 7E …")),
                 qPrintable(shown));
        // Local time of day to the millisecond, whatever the zone.
        const QString time = cell(frames::Column::Time, nullptr);
        // The milliseconds are .123 from kWall plus 12.345678, so .135. They are the only digits
        // fixed here, because hours and minutes depend on the machine's time zone.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.135$")).match(time).hasMatch(),
                 qPrintable(time));
    }

    // Rows follow the log only at Sync; the open frame is the last row until it closes.
    void rowsFollowTheLogAtSync()
    {
        linelog::CLineLog log;
        log.SetRules(Rules());
        CFrameModel model(log);
        // The frame sent at 0 ms is complete by the time the reception at 10 ms begins, so row 0
        // is closed and row 1 is the open frame.
        log.Add(Chunk(EDirection::kSent, 0, {1, 2}));
        log.Add(Chunk(EDirection::kReceived, 10, {3}));
        // The log already holds both frames, but the model must not change its row count outside
        // Sync, where it can tell the views.
        QCOMPARE(model.rowCount(), 0);
        model.Sync();
        QCOMPARE(Numbers(model), (QStringList{"1", "2"}));
        QCOMPARE(Cell(model, 1, frames::Column::Verdict), QStringLiteral("接收中"));
        // At 2 ms after the byte before, within the 4 ms gap, this byte joins the open frame. The
        // flush at 30 ms comes 18 ms later and closes it, so the byte at 40 ms starts frame 3.
        log.Add(Chunk(EDirection::kReceived, 12, {4}));
        log.Flush(30 * kMs);
        log.Add(Chunk(EDirection::kReceived, 40, {5}));
        model.Sync();
        QCOMPARE(Numbers(model), (QStringList{"1", "2", "3"}));
        QCOMPARE(Cell(model, 1, frames::Column::Bytes), QStringLiteral("03 04"));
        QCOMPARE(Cell(model, 1, frames::Column::Verdict), QString());
        // Measured from start to start: 40 - 10 = 30 ms. From the last byte of frame 2, at 12 ms,
        // it would have been 28.
        QCOMPARE(Cell(model, 2, frames::Column::Delta), QStringLiteral("30.00"));
    }

    // A Sync tells the views of the last row's cells that changed, and only those.
    void syncReportsTheCellsThatChanged()
    {
        linelog::CLineLog log;
        // MODBUS rules are needed for the last step, where closing the frame must reveal a wrong
        // CRC.
        log.SetRules(ModbusRules());
        CFrameModel model(log);
        QList<std::pair<int, int>> reported;  // first and last column of each report
        connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            // A failed QCOMPARE inside the lambda leaves the lambda alone, not the test, but the
            // test is still marked as failed.
            QCOMPARE(from.row(), model.rowCount() - 1);
            QCOMPARE(to.row(), from.row());
            reported << std::pair(from.column(), to.column());
        });
        // Clears the list first and returns a copy, so each comparison below sees the reports of
        // one Sync and none from before.
        const auto sync = [&] {
            reported.clear();
            model.Sync();
            return reported;
        };
        const int length = int(frames::Column::Length);
        const int bytes = int(frames::Column::Bytes);
        const int all = frames::kColumnCount - 1;
        log.Add(Chunk(EDirection::kReceived, 0, ByteList(10, 0x11)));
        QCOMPARE(sync(), (QList<std::pair<int, int>>{}));  // a new row is inserted, not changed
        QCOMPARE(sync(), (QList<std::pair<int, int>>{}));  // nothing new
        log.Add(Chunk(EDirection::kReceived, 1, ByteList(10, 0x11)));
        // The frame grew from 10 to 20 bytes, all of them shown, so both the length and the bytes
        // text are different.
        QCOMPARE(sync(), (QList<std::pair<int, int>>{{length, bytes}}));
        log.Add(Chunk(EDirection::kReceived, 2, ByteList(frames::kShownBytes, 0x11)));
        QCOMPARE(sync(), (QList<std::pair<int, int>>{{length, bytes}}));  // now shown cut short
        log.Add(Chunk(EDirection::kReceived, 3, ByteList(10, 0x11)));
        // The bytes cell was already cut short, and an open frame ends in a bare ellipsis with no
        // count, so 10 more bytes leave its text as it was. Only the length moves.
        QCOMPARE(sync(), (QList<std::pair<int, int>>{{length, length}}));
        // Closed with a wrong CRC: the whole row turns red.
        log.Flush(20 * kMs);
        // The colour belongs to every cell of the row, so the report has to span from the first
        // column to the last and not just the verdict.
        QCOMPARE(sync(), (QList<std::pair<int, int>>{{0, all}}));
        QCOMPARE(sync(), (QList<std::pair<int, int>>{}));
    }

    // The oldest frames leave the top in one batch; the numbers go on.
    void droppedFramesLeaveTheTop()
    {
        // Keeps three frames, so that a handful of chunks is enough to push old ones out.
        linelog::CLineLog log(3);
        log.SetRules(Rules());
        CFrameModel model(log);
        int removed = 0;
        int inserted = 0;
        connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
            QCOMPARE(first, 0);
            removed += last - first + 1;
        });
        connect(&model, &QAbstractItemModel::rowsInserted,
                [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        // Sent chunks make a frame each, even 1 ms apart and so within the gap, which is why seven
        // chunks give the numbers 1 to 7.
        for (int i = 0; i < 2; ++i)
            log.Add(Chunk(EDirection::kSent, i, {std::uint8_t(i)}));
        model.Sync();
        for (int i = 2; i < 7; ++i)
            log.Add(Chunk(EDirection::kSent, i, {std::uint8_t(i)}));
        model.Sync();
        QCOMPARE(Numbers(model), (QStringList{"5", "6", "7"}));
        // Frames 1 and 2 had rows and lost them. Frames 3 and 4 came and went between the two
        // Syncs and never had any, so they count neither as removed nor as inserted: 2 + 3 rows
        // were inserted in all.
        QCOMPARE(removed, 2);
        QCOMPARE(inserted, 5);
        // Frame numbers start at 1 and the test's bytes at 0, so frame 5 holds the byte 04.
        QCOMPARE(Cell(model, 0, frames::Column::Bytes), QStringLiteral("04"));
        // More dropped between two Syncs than there were rows.
        for (int i = 7; i < 20; ++i)
            log.Add(Chunk(EDirection::kSent, i, {std::uint8_t(i)}));
        // Twenty frames have been added by now, 13 of them since the last Sync, so all three rows
        // go and 18 to 20 take their places.
        model.Sync();
        QCOMPARE(Numbers(model), (QStringList{"18", "19", "20"}));
    }

    // Between two Syncs a row shows its own frame or nothing, never another frame.
    void rowsAheadOfTheLogShowNothing()
    {
        linelog::CLineLog log(2);
        log.SetRules(Rules());
        CFrameModel model(log);
        for (int i = 0; i < 2; ++i)
            log.Add(Chunk(EDirection::kSent, i, {std::uint8_t(i)}));
        model.Sync();
        // The third frame pushes frame 1 out of a log of two, while the model still has its rows
        // for frames 1 and 2.
        log.Add(Chunk(EDirection::kSent, 2, {2}));
        // Row 0 stands for the dropped frame and turns empty. If rows were plain positions in the
        // log, it would now show frame 2, and row 1 would show frame 3.
        QCOMPARE(Cell(model, 0, frames::Column::Number), QString());
        QCOMPARE(Cell(model, 1, frames::Column::Number), QStringLiteral("2"));
        log.Clear();
        QCOMPARE(Cell(model, 1, frames::Column::Number), QString());
        // After the log is cleared, Restart brings the model back in step with it: the stale rows
        // go at once, without waiting for a Sync.
        model.Restart();
        QCOMPARE(model.rowCount(), 0);
        log.Add(Chunk(EDirection::kSent, 3, {3}));
        model.Sync();
        // Clearing also starts the numbering again from 1.
        QCOMPARE(Numbers(model), (QStringList{"1"}));
    }

    // A note is a row of its own between the frames it came between: inserted above the open
    // frame, told to the views as it grows, no number of its own, not selectable, and the
    // interval of the frame after it still from the frame before.
    void notesAreRowsBetweenTheirFrames()
    {
        linelog::CLineLog log;
        log.SetRules(Rules());
        CFrameModel model(log);
        QList<std::pair<int, int>> inserted;
        QList<int> changed;
        connect(&model, &QAbstractItemModel::rowsInserted,
                [&](const QModelIndex&, int first, int last) { inserted << std::pair(first, last); });
        connect(&model, &QAbstractItemModel::dataChanged,
                [&](const QModelIndex& from, const QModelIndex&) { changed << from.row(); });
        log.Add(Chunk(EDirection::kSent, 0, {1}));
        // Added after frame 1 and before frame 2, so the note takes row 1 and frame 2 moves down
        // to row 2.
        log.AddOverruns(2);
        log.Add(Chunk(EDirection::kSent, 10, {2}));
        log.Add(Chunk(EDirection::kReceived, 20, {3}));
        model.Sync();
        QCOMPARE(NumbersAndNotes(model), (QStringList{"1", "溢出 2 次", "2", "3"}));
        // From frame 1 at 0 ms to frame 2 at 10 ms. The row directly above is the note, which has
        // no time to measure from and is passed over.
        QCOMPARE(Cell(model, 2, frames::Column::Delta), QStringLiteral("10.00"));
        // FrameAt gives null for a note's row, so a caller has to test the pointer before using
        // the frame.
        QVERIFY(model.FrameAt(1) == nullptr);
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsSelectable));
        QVERIFY(model.flags(model.index(2, 0)) & Qt::ItemIsSelectable);
        QVERIFY(model.data(model.index(1, int(frames::Column::Bytes)), Qt::ForegroundRole).isValid());

        inserted.clear();
        // Frame 3 is still open at this point, so the note belongs in front of it: it is inserted
        // as row 3 and the open frame is pushed down to row 4.
        log.AddOverruns(1);
        model.Sync();
        QCOMPARE(inserted, (QList<std::pair<int, int>>{{3, 3}}));
        QCOMPARE(NumbersAndNotes(model), (QStringList{"1", "溢出 2 次", "2", "溢出 1 次", "3"}));
        QCOMPARE(Cell(model, 4, frames::Column::Verdict), QStringLiteral("接收中"));

        changed.clear();
        // No frame has closed since the last note, so the count is added to that one, 1 + 4 = 5,
        // and the views hear of a changed row 3 instead of a new row.
        log.AddOverruns(4);
        model.Sync();
        QCOMPARE(changed, QList<int>{3});
        QCOMPARE(Cell(model, 3, frames::Column::Bytes), QStringLiteral("溢出 5 次"));

        inserted.clear();
        // Twenty milliseconds after its byte, frame 3 closes. The next overrun therefore falls
        // behind it and starts a new note at row 5, with no frame after it yet.
        log.Flush(40 * kMs);
        log.AddOverruns(1);
        model.Sync();
        QCOMPARE(inserted, (QList<std::pair<int, int>>{{5, 5}}));
        changed.clear();
        // A note at the very end grows in place in the same way: 1 + 2 = 3.
        log.AddOverruns(2);
        model.Sync();
        QCOMPARE(changed, QList<int>{5});
        QCOMPARE(NumbersAndNotes(model), (QStringList{"1", "溢出 2 次", "2", "溢出 5 次", "3", "溢出 3 次"}));
        // Restart builds the rows anew from the log. The same list as before shows that the
        // step-by-step Syncs led to the same rows as a full rebuild.
        model.Restart();
        QCOMPARE(NumbersAndNotes(model), (QStringList{"1", "溢出 2 次", "2", "溢出 5 次", "3", "溢出 3 次"}));
    }

    // The log drops a note with the frame after it; its row leaves the top with that frame's.
    void notesLeaveTheTopWithTheFrameAfterThem()
    {
        linelog::CLineLog log(2);
        log.SetRules(Rules());
        CFrameModel model(log);
        int removed = 0;
        connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
            QCOMPARE(first, 0);
            removed += last - first + 1;
        });
        // The first Sync gives three rows: frame 1, the note and frame 2.
        log.Add(Chunk(EDirection::kSent, 0, {1}));
        log.AddOverruns(3);
        log.Add(Chunk(EDirection::kSent, 1, {2}));
        model.Sync();
        log.Add(Chunk(EDirection::kSent, 2, {3}));
        model.Sync();
        QCOMPARE(NumbersAndNotes(model), (QStringList{"溢出 3 次", "2", "3"}));
        // Frame 3 pushed out frame 1 alone. The note belongs to frame 2, which is still kept, and
        // so it becomes the top row.
        QCOMPARE(removed, 1);
        log.AddOverruns(1);
        log.Add(Chunk(EDirection::kSent, 3, {4}));
        model.Sync();
        QCOMPARE(NumbersAndNotes(model), (QStringList{"3", "溢出 1 次", "4"}));
        // Frame 4 pushes out frame 2, and the note goes along with it: two more rows on top of the
        // one before.
        QCOMPARE(removed, 3);
        // More dropped between two Syncs than there were rows, the notes among them.
        for (int i = 4; i < 9; ++i) {
            // Each of the frames 5 to 9 gets a note in front of it. Two frames are kept, 8 and 9,
            // and so are their two notes.
            log.AddOverruns(1);
            log.Add(Chunk(EDirection::kSent, i, {std::uint8_t(i)}));
        }
        model.Sync();
        QCOMPARE(NumbersAndNotes(model), (QStringList{"溢出 1 次", "8", "溢出 1 次", "9"}));
    }

    void wrongChecksStandOut()
    {
        linelog::CLineLog log;
        log.SetRules(ModbusRules());
        CFrameModel model(log);
        // The first frame ends in its right CRC, 34 0B. The second differs from it in the last
        // byte alone, so any difference between the rows comes from the check.
        log.Add(Chunk(EDirection::kSent, 0, {1, 3, 0, 3, 0, 2, 0x34, 0x0B}));
        log.Add(Chunk(EDirection::kSent, 1, {1, 3, 0, 3, 0, 2, 0x34, 0x0C}));
        model.Sync();
        const auto background = [&](int row, frames::Column column) {
            return model.data(model.index(row, int(column)), Qt::BackgroundRole);
        };
        QVERIFY(!background(0, frames::Column::Bytes).isValid());
        // A test for strong red rather than for an exact shade. It also fails when there is no
        // background, because a default brush is black with a red part of 0.
        QVERIFY(background(1, frames::Column::Bytes).value<QBrush>().color().red() > 200);
        QVERIFY(model.data(model.index(1, int(frames::Column::Verdict)), Qt::ForegroundRole).isValid());
        QCOMPARE(Cell(model, 1, frames::Column::Verdict), QStringLiteral("错误 应为 34 0B"));
    }

    // A frame with marked bytes is red as a wrong check is; its bytes cell marks the bytes it
    // shows, and both its bytes and its verdict tell the offsets and kinds in their tooltips.
    void lineErrorsStandOutByteByByte()
    {
        linelog::CLineLog log;
        log.SetRules(ModbusRules());
        CFrameModel model(log);
        linedata::CChunk read = Chunk(EDirection::kReceived, 0, ByteList(60, 0x55));
        // A break arrives as a zero byte, and its mark at offset 59 is what sets it apart from
        // data.
        read.bytes.back() = 0x00;
        read.marks = {{3, linedata::EMarkKind::kLineError}, {59, linedata::EMarkKind::kBreak}};
        log.Add(read);
        model.Sync();
        const auto at = [&](frames::Column column, int role) { return model.data(model.index(0, int(column)), role); };
        // No flush was called: the line error is shown without waiting for the silence that would
        // end the frame.
        QCOMPARE(Cell(model, 0, frames::Column::Verdict), QStringLiteral("线路错误"));
        QVERIFY(at(frames::Column::Bytes, Qt::BackgroundRole).value<QBrush>().color().red() > 200);
        // Byte 59 lies beyond the bytes the cell shows.
        QCOMPARE(at(frames::Column::Bytes, CFrameModel::kMarkedBytesRole).value<QList<int>>(), QList<int>{3});
        // One line for each mark, with offsets counted from 0. Byte 59 is listed here although the
        // cell has no room for it, so the tooltip is where a reader can find it.
        const QString marks = QStringLiteral("偏移 3：线路错误\n偏移 59：中断");
        QCOMPARE(at(frames::Column::Bytes, Qt::ToolTipRole).toString(), marks);
        QCOMPARE(at(frames::Column::Verdict, Qt::ToolTipRole).toString(), marks);
        // The tooltip belongs to the bytes and verdict cells, and the length cell has none.
        QVERIFY(!at(frames::Column::Length, Qt::ToolTipRole).isValid());
    }

    // Along the top of the bytes cell, one stretch of the marked bytes' colour for each marked
    // byte, none in a frame without marks.
    void markedBytesAreDrawnOnTheirOwnBackground()
    {
        linelog::CLineLog log;
        log.SetRules(ModbusRules());
        CFrameModel model(log);
        log.Add(Chunk(EDirection::kSent, 0, {1, 2, 3, 4, 5}));
        linedata::CChunk read = Chunk(EDirection::kReceived, 100, {1, 2, 3, 4, 5});
        // The marked bytes 1 and 3 have an unmarked one between them, so their stretches cannot
        // run together into one.
        read.marks = {{1, linedata::EMarkKind::kLineError}, {3, linedata::EMarkKind::kLineError}};
        log.Add(read);
        log.Flush(1000 * kMs);
        model.Sync();
        CFrameTable table;
        table.setModel(&model);
        // A view does not take ownership of its delegate, so the table is also made its parent and
        // deletes it.
        table.setItemDelegate(new CFrameDelegate(model, &table));
        // Wide enough for the bytes column to lie inside the viewport, since the pixels are read
        // from a picture of just that area.
        table.resize(1000, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // visualRect gives viewport coordinates, so it is the viewport that is grabbed, not the
        // whole table with its header. RGB32 makes the pixels comparable with qRgb.
        const QImage image = table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Walks along one line of pixels and counts each change from unmarked to marked, so a
        // stretch counts once whatever its width.
        const auto stretches = [&](int row) {
            const QRect cell = table.visualRect(model.index(row, int(frames::Column::Bytes)));
            int count = 0;
            bool inside = false;
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // One pixel below the cell's top edge lies above the text, which would otherwise
                // break up a stretch. The colour must be exactly the one the delegate paints.
                const bool marked = image.pixel(x, cell.top() + 1) == qRgb(0xFF, 0xD0, 0x40);
                count += marked && !inside ? 1 : 0;
                inside = marked;
            }
            return count;
        };
        // Row 0 has no marks but does fail its MODBUS check, so this also shows that the red of a
        // wrong frame is not taken for a marked byte.
        QCOMPARE(stretches(0), 0);
        QCOMPARE(stretches(1), 2);
    }

    void feedTurnsChunksIntoFrames()
    {
        frames::CFrameFeed feed;
        feed.SetProtocol(linelog::EProtocol::kNone);
        // Written out because Chunk() gives both ends one stamp. Here the first byte is at 1 ms
        // and the last at 3 ms, and the frame must keep the later one as its end.
        feed.Add({EDirection::kSent, {1 * kMs, kWall}, {3 * kMs, kWall + 2 * kMs}, {0x41, 0x42}});
        feed.Add({EDirection::kReceived, {10 * kMs, kWall + 9 * kMs}, {10 * kMs, kWall + 9 * kMs}, {0x43}});
        feed.Flush(100 * kMs);
        const auto& frames = feed.Log().Frames();
        QCOMPARE(frames.size(), std::size_t(2));
        QCOMPARE(frames[0].direction, EDirection::kSent);
        QCOMPARE(frames[0].last.monoNs, 3 * kMs);
        QCOMPARE(frames[1].direction, EDirection::kReceived);
        QCOMPARE(frames[1].bytes, (ByteList{0x43}));
        // The wall clock time has to come through as well as the monotonic one.
        QCOMPARE(frames[1].last.wallNs, kWall + 9 * kMs);
    }

    // More frames close between two intakes than the log keeps. The poll log never sees those
    // the log dropped first: it drops them too, and stays frame for frame with what is kept.
    void feedBurstBeyondTheBoundKeepsThePollLogInStep_data()
    {
        constexpr int kKeep = int(linelog::CLineLog::kKeep);
        QTest::addColumn<int>("burst");
        QTest::addColumn<std::uint64_t>("requests");
        QTest::addColumn<std::uint64_t>("replies");
        // One request and kKeep - 1 received frames make exactly kKeep, so nothing is dropped: the
        // first received frame is the reply and the other kKeep - 2 are unexpected.
        QTest::newRow("the request and its burst just fit") << kKeep - 1 << std::uint64_t(1) << std::uint64_t(1);
        // With kKeep + 1 frames the oldest, the request, is dropped and leaves the count. Its
        // reply was already paired and still counts as a reply.
        QTest::newRow("the request dropped, its reply kept") << kKeep << std::uint64_t(0) << std::uint64_t(1);
        // Two frames too many take both the request and its reply, which leaves kKeep frames, all
        // of them unexpected.
        QTest::newRow("the reply dropped unseen too") << kKeep + 1 << std::uint64_t(0) << std::uint64_t(0);
        QTest::newRow("half as many again") << 150000 << std::uint64_t(0) << std::uint64_t(0);
    }

    void feedBurstBeyondTheBoundKeepsThePollLogInStep()
    {
        QFETCH(int, burst);
        QFETCH(std::uint64_t, requests);
        QFETCH(std::uint64_t, replies);
        frames::CFrameFeed feed;
        feed.SetProtocol(linelog::EProtocol::kNone);
        // With this terminator every byte of the burst below is a frame of its own, so a single
        // Add closes far more frames than a normal read would.
        feed.SetTerminator('\r');
        feed.Add({EDirection::kSent, {1 * kMs, kWall}, {2 * kMs, kWall}, {0x41}});
        // Closes the request and lets the feed take it in before the burst, so that the poll log
        // has a request waiting for a reply.
        feed.Flush(2 * kMs);
        feed.Add(Chunk(EDirection::kReceived, 3, ByteList(std::size_t(burst), '\r')));
        feed.Flush(3 * kMs);

        const auto& frames = feed.Log().Frames();
        const polling::CPollLog& poll = feed.Poll();
        // The number of the oldest frame still kept, and so the boundary at which the poll log has
        // to begin as well.
        const std::uint64_t first = frames.front().index;
        QCOMPARE(feed.Log().Added(), std::uint64_t(burst) + 1);
        // Added counts every frame ever closed, including those dropped since, so kept and dropped
        // frames together must make it up.
        QCOMPARE(feed.Log().Dropped() + frames.size(), feed.Log().Added());
        // When nothing was dropped, first is 1 and this asks for frame 0, which does not exist and
        // gives null too.
        QVERIFY(poll.Note(first - 1) == nullptr);
        QVERIFY(poll.Note(first) != nullptr);
        QVERIFY(poll.Note(frames.back().index) != nullptr);
        const polling::CSlaveStats total = poll.Stats().total;
        QCOMPARE(total.requests, requests);
        QCOMPARE(total.replies, replies);
        // One request can take one reply, so whatever is left of the kept frames must have been
        // counted as unexpected.
        QCOMPARE(total.unexpected, frames.size() - requests - replies);
        QCOMPARE(poll.PairOf(frames.back().index).mark, polling::EPairMark::kUnexpected);
    }

    // The driver's counts since the port opened, one look after another, a frame closing after
    // each: the rise of the overruns is noted, nothing else is.
    void feedNotesTheRiseOfTheOverruns()
    {
        // A rise of 0 means that the look must add no note.
        struct Look {
            const char* what;
            std::optional<serial::CLineCounts> counts;
            std::uint32_t rise;
        };
        // Sets the overrun count and, when given, the buffer overruns. The other three counts stay
        // 0.
        const auto overruns = [](std::uint32_t overrun, std::uint32_t bufferOverrun = 0) {
            return serial::CLineCounts{0, 0, overrun, bufferOverrun, 0};
        };
        // The order matters, because each look is compared with the one before it. From 2 to 5 is
        // a rise of 3. From 5 down to 1 means a fresh count, so the rise is 1. After a look
        // without counts the base is gone, so 4 is a rise of 4 and not of 3.
        const Look looks[] = {
            {"a driver without counts", std::nullopt, 0},
            {"none yet", overruns(0), 0},
            {"two at once", overruns(2), 2},
            {"no change", overruns(2), 0},
            {"buffer overruns are no overrun events", overruns(5, 7), 3},
            {"framing, parity and breaks neither", serial::CLineCounts{4, 4, 5, 7, 4}, 0},
            {"fewer: the port opened again and counts from there", overruns(1), 1},
            {"closed", std::nullopt, 0},
            {"opened again", overruns(4), 4},
        };
        frames::CFrameFeed feed;
        std::deque<linelog::CLineNote> expected;
        for (const Look& look : looks) {
            feed.SetLineCounts(look.counts);
            // A note is placed by the number of frames closed before it, which is Added() at this
            // moment, before the frame below is added.
            if (look.rise != 0)
                expected.push_back({feed.Log().Added(), look.rise});
            // Compares the whole list, so an extra note fails as surely as one left out or a wrong
            // count.
            QVERIFY2(feed.Log().Notes() == expected, look.what);
            // A frame between the looks keeps two rises from being merged into one note. Its time
            // grows with the number of frames, so the stamps stay in order.
            feed.Add(Chunk(EDirection::kSent, std::int64_t(feed.Log().Added()), {0x41}));
        }
    }

    // A CSV file gives each note a line of its own where it fell; a pcap file holds frames only.
    void exportGivesNotesALineInCsvOnly()
    {
        linelog::CLineLog log;
        log.SetRules(Rules());
        // This note comes before any frame and the last one after all of them, so both ends are
        // covered as well as the place in between.
        log.AddOverruns(1);
        log.Add(Chunk(EDirection::kSent, 0, {1}));
        log.AddOverruns(2);
        log.Add(Chunk(EDirection::kSent, 10, {2}));
        log.AddOverruns(3);
        const auto written = [&](frames::ExportKind kind) {
            // The export works on a copy of the frames and notes, not on the log, and shares it as
            // a const object.
            auto copy = std::make_shared<const frames::ExportCopy>(frames::ExportCopy{log.Frames(), {}, log.Notes()});
            const FileContent content = frames::ExportContent(kind, copy);
            QStringList items;
            // Produces the items one by one through m_append, each into its own string, so that
            // every line can be checked for itself.
            for (std::size_t item = 0; item < content.m_nItems; ++item) {
                std::string out;
                content.m_append(item, out);
                items << QString::fromStdString(out);
            }
            return items;
        };
        const QStringList csv = written(frames::ExportKind::Csv);
        QCOMPARE(csv.size(), 5);
        // A note's line has the word overrun and the count, and leaves the other fields empty but
        // keeps their commas, so the columns still line up.
        const QString note = QStringLiteral(",,,overrun,%1,,,,,,,\r\n");
        QCOMPARE(csv[0], note.arg(1));
        QVERIFY2(csv[1].startsWith(QStringLiteral("1,")) && csv[1].contains(QStringLiteral(",TX,1,01,")), qPrintable(csv[1]));
        QCOMPARE(csv[2], note.arg(2));
        // The interval of 10.00 runs from frame 1 to frame 2, across the note that stands between
        // their lines.
        QVERIFY2(csv[3].startsWith(QStringLiteral("2,")) && csv[3].contains(QStringLiteral(",10.00,TX,")), qPrintable(csv[3]));
        QCOMPARE(csv[4], note.arg(3));
        QCOMPARE(written(frames::ExportKind::Pcap).size(), 2);
    }

    // The port's settings decide the gap until the user sets one; a terminator ends a frame.
    void feedRulesFollowThePortAndTheUser()
    {
        frames::CFrameFeed feed;
        feed.SetLine(frames::LineFormatOf(9600, 8, 0, 0), 0);
        QCOMPARE(feed.Log().Rules().gap.source, linelog::EGapSource::kCharacterTimes);
        // One start bit, 8 data bits and one stop bit make 10 bits a character. Three and a half
        // characters are 35 bits, and 35 / 9600 s is 3,645,833 ns.
        QCOMPARE(feed.Log().Rules().gap.ns, std::int64_t(3'645'833));
        // With parity and two stop bits a character has 12 bits, so 3.5 of them take about 0.36 ms
        // at 115200 baud. The 16 ms of the adapter's latency are far longer and decide the gap.
        feed.SetLine(frames::LineFormatOf(115200, 8, 2, 2), 16 * kMs);
        QCOMPARE(feed.Log().Rules().gap.source, linelog::EGapSource::kAdapterLatency);
        // The user's 5 ms win even though they are shorter than the adapter's 16 ms.
        feed.SetUserGap(5 * kMs);
        QCOMPARE(feed.Log().Rules().gap.source, linelog::EGapSource::kUser);
        QCOMPARE(feed.Log().Rules().gap.ns, 5 * kMs);
        // Zero stands for no choice by the user, and the gap falls back to the one derived from
        // the port, whose settings the feed still has.
        feed.SetUserGap(0);
        QCOMPARE(feed.Log().Rules().gap.source, linelog::EGapSource::kAdapterLatency);
        feed.SetTerminator('\r');
        // The carriage return ends the first frame at once, without any silence. The second @
        // begins another that is still open, and Frames() holds closed frames, so the size is 1.
        feed.Add(Chunk(EDirection::kReceived, 1, {'@', '\r', '@'}));
        QCOMPARE(feed.Log().Frames().size(), std::size_t(1));
    }

    void lineFormatOfThePortsCodes_data()
    {
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("hasParity");
        QTest::addColumn<double>("stop");
        // The port's codes are not the values themselves: parity 0 is none and any other code used
        // here counts as parity, while the stop codes 0, 1 and 2 mean 1, 1.5 and 2 bits.
        QTest::newRow("none, one") << 0 << 0 << false << 1.0;
        QTest::newRow("odd, one and a half") << 1 << 1 << true << 1.5;
        QTest::newRow("even, two") << 2 << 2 << true << 2.0;
        QTest::newRow("a stop code out of range counts as one") << 0 << 7 << false << 1.0;
    }

    void lineFormatOfThePortsCodes()
    {
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, hasParity);
        QFETCH(double, stop);
        // 19200 and 7 are fixed in every row because they pass through unchanged, unlike the two
        // codes.
        const linelog::CLineFormat line = frames::LineFormatOf(19200, 7, parity, stopBits);
        QCOMPARE(line.baud, 19200);
        QCOMPARE(line.dataBits, 7);
        QCOMPARE(line.parity, hasParity);
        QCOMPARE(line.stopBits, stop);
    }
};

// Although most slots need no widgets, one shows a table, so the application object that
// QTEST_MAIN creates is required.
QTEST_MAIN(CFrameModelTest)
#include "FrameModelTest.moc"
