// Scan lists as files on disk: what is saved reads back the same, keys of a newer or another
// program survive a save, and a file that is no scan list is refused with the reason.
#include <variant>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "app/master/ScanListFile.h"
#include "polling/ScanRequest.h"

using polling::CScanEntry;
using polling::EScanProtocol;

namespace {

// Builds the list the round-trip test saves. savedListReadsBackTheSame compares most of these
// values as literals, so a value changed here must be changed there too. The order of the entries
// counts as well: the test expects the MODBUS one at index 0 and the raw text one at index 1.
CScanList ListOfTwo()
{
    CScanList list;
    list.timeoutMs = 250;
    list.retries = 2;
    list.pauseChars = 5.5;
    list.addressStyle = polling::EAddressStyle::kRegisterNumber;
    CScanEntry modbus;
    modbus.slave = 17;
    modbus.function = 0x17;
    modbus.start = 3;
    modbus.count = 4;
    modbus.periodMs = 250;
    modbus.enabled = false;
    modbus.format = polling::EValueFormat::kFloat32;
    modbus.order = polling::EWordOrder::kBadc;
    CScanEntry raw;
    raw.protocol = EScanProtocol::kRawText;
    // The doubled backslash puts the three characters \0D into the text, not a carriage return, so
    // the saved JSON has to escape a backslash and give it back unchanged.
    raw.rawText = "@00RD0000000157*\\0D";
    list.entries = {modbus, raw};
    return list;
}

// Writes the list as list.json in `dir` and returns the bytes found on disk. The name is fixed: a
// caller can read the same path again, and a second call in one directory replaces the first file.
QByteArray Saved(const QTemporaryDir& dir, const CScanList& list)
{
    const QString path = dir.filePath(QStringLiteral("list.json"));
    const QString error = WriteScanListFile(path, list);
    // A failed write only logs its reason here; the caller's check on the returned bytes is what
    // fails the test.
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CScanListFileTest : public QObject {
    Q_OBJECT
private slots:
    void savedListReadsBackTheSame()
    {
        QTemporaryDir dir;
        const CScanList list = ListOfTwo();
        QVERIFY(!Saved(dir, list).isEmpty());
        const auto read = ReadScanListFile(dir.filePath(QStringLiteral("list.json")));
        // The result holds either a list or the reason for a refusal. std::get throws on the wrong
        // one, so the kind is checked first.
        QVERIFY(std::holds_alternative<CScanList>(read));
        const CScanList& back = std::get<CScanList>(read);
        QCOMPARE(back.timeoutMs, 250);
        QCOMPARE(back.retries, 2);
        QCOMPARE(back.pauseChars, 5.5);
        QVERIFY(back.addressStyle == polling::EAddressStyle::kRegisterNumber);
        // QCOMPARE leaves the test when it fails, so the indexing below cannot run past a shorter
        // list.
        QCOMPARE(back.entries.size(), std::size_t{2});
        const CScanEntry& m = back.entries[0];
        QCOMPARE(m.slave, 17);
        QCOMPARE(m.function, 0x17);
        QCOMPARE(m.start, 3);
        QCOMPARE(m.count, 4);
        QCOMPARE(m.periodMs, 250);
        QVERIFY(!m.enabled);
        QVERIFY(m.format == polling::EValueFormat::kFloat32 && m.order == polling::EWordOrder::kBadc);
        QVERIFY(back.entries[1].protocol == EScanProtocol::kRawText);
        QCOMPARE(back.entries[1].rawText, list.entries[1].rawText);
    }

    // Parses a list with foreign keys at the top level and in one entry, edits it as a user would,
    // and inspects the saved JSON itself, since the foreign keys have no field of their own in an
    // entry.
    void unknownKeysSurviveASave()
    {
        const QByteArray json = R"({"format": "parvolin-scan-list", "version": 1, "owner": {"bench": 4},
            "entries": [{"slave": 2, "note": "pump"}, {"slave": 3}]})";
        auto parsed = ParseScanList(json);
        QVERIFY(std::holds_alternative<CScanList>(parsed));
        CScanList list = std::get<CScanList>(parsed);
        // A known key is edited beside the foreign one: the save must write 5, not the 2 that was
        // read, and still keep "note".
        list.entries[0].slave = 5;
        // Makes the list longer than the one parsed, three entries against two, so the save also
        // meets an entry that has nothing kept from a file.
        list.entries.push_back(CScanEntry{});
        QTemporaryDir dir;
        // If the save failed, the empty bytes parse to an empty object, and the missing "bench"
        // reads as 0 instead of 4.
        const QJsonObject saved = QJsonDocument::fromJson(Saved(dir, list)).object();
        QCOMPARE(saved.value(QStringLiteral("owner")).toObject().value(QStringLiteral("bench")).toInt(), 4);
        const QJsonArray entries = saved.value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].toObject().value(QStringLiteral("note")).toString(), QStringLiteral("pump"));
        QCOMPARE(entries[0].toObject().value(QStringLiteral("slave")).toInt(), 5);
        // The note belongs to the first entry alone and must not spread to its neighbour.
        QVERIFY(!entries[1].toObject().contains(QStringLiteral("note")));
    }

    // Each row is wrong in one respect. The rows about entries carry the right format and version,
    // so that the refusal can only come from the entries.
    void whatIsNoScanListIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"format\": ");
        QTest::newRow("another format") << QByteArray(R"({"format": "x", "version": 1})");
        QTest::newRow("no version") << QByteArray(R"({"format": "parvolin-scan-list"})");
        QTest::newRow("a newer version") << QByteArray(R"({"format": "parvolin-scan-list", "version": 2})");
        QTest::newRow("a number as text")
            << QByteArray(R"({"format": "parvolin-scan-list", "version": 1, "entries": [{"slave": "1"}]})");
        QTest::newRow("a count with a fraction")
            << QByteArray(R"({"format": "parvolin-scan-list", "version": 1, "entries": [{"count": 1.5}]})");
        QTest::newRow("an unknown protocol")
            << QByteArray(R"({"format": "parvolin-scan-list", "version": 1, "entries": [{"protocol": "can"}]})");
        QTest::newRow("entries not a list") << QByteArray(R"({"format": "parvolin-scan-list", "version": 1, "entries": 3})");
        QTest::newRow("an entry not an object")
            << QByteArray(R"({"format": "parvolin-scan-list", "version": 1, "entries": [7]})");
    }

    void whatIsNoScanListIsRefused()
    {
        QFETCH(QByteArray, json);
        const auto parsed = ParseScanList(json);
        QVERIFY(std::holds_alternative<QString>(parsed));
        // The string is the reason for the refusal, so an empty one fails too.
        QVERIFY(!std::get<QString>(parsed).isEmpty());
    }

    // Checks without a line that a request can be built from each entry of the example.
    // PARVOLIN_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time.
    void theShippedExampleAsksTheController()
    {
        const auto read = ReadScanListFile(QStringLiteral(PARVOLIN_SOURCE_DIR "/examples/simcontroller-scan.json"));
        QVERIFY(std::holds_alternative<CScanList>(read));
        const CScanList& list = std::get<CScanList>(read);
        // Without this an empty example would pass, as the loop would check nothing.
        QVERIFY(!list.entries.empty());
        for (const CScanEntry& entry : list.entries) {
            QVERIFY(std::holds_alternative<polling::Bytes>(polling::BuildReadRequest(entry)));
        }
    }
};

QTEST_GUILESS_MAIN(CScanListFileTest)
#include "ScanListFileTest.moc"
