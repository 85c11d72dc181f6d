// The scan list's two tables without a line: addresses typed and shown in the numbering the
// window chose, kept in the list's file, and a value that changed since the reading before lit
// for a second.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/master/AddressStyleBox.h"
#include "app/master/RegisterTable.h"
#include "app/master/ScanListFile.h"
#include "app/master/ScanTable.h"
#include "app/master/ScanWnd.h"
#include "serial/SerialPort.h"

using polling::EAddressStyle;

namespace {

// A port that leads nowhere: the window is never started on it.
std::string NoDevice(int)
{
    return {};
}

QString Text(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* pItem = table.item(row, column);
    return pItem ? pItem->text() : QString();
}

}  // namespace

class CScanTablesTest : public QObject {
    Q_OBJECT

private slots:
    void addressesAreTypedAndShownInTheNumberingChosen_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("start");           // 0-based; -1 when the start is refused
        QTest::addColumn<QString>("shown");       // the start once the file is opened again
        QTest::addColumn<QString>("secondValue"); // the register table's second address
        const QString modbus = QStringLiteral("MODBUS RTU");
        const QString hostLink = QStringLiteral("Host Link");
        const int zero = int(EAddressStyle::kZeroBased);
        const int one = int(EAddressStyle::kOneBased);
        const int reg = int(EAddressStyle::kRegisterNumber);
        QTest::newRow("0-based") << zero << modbus << "03" << "100" << 100 << "100" << "101";
        QTest::newRow("1-based") << one << modbus << "03" << "101" << 100 << "101" << "102";
        QTest::newRow("holding register") << reg << modbus << "03" << "40101" << 100 << "40101" << "40102";
        QTest::newRow("six digits") << reg << modbus << "03" << "400101" << 100 << "40101" << "40102";
        QTest::newRow("past 9999") << reg << modbus << "03" << "410000" << 9999 << "410000" << "410001";
        QTest::newRow("coil") << reg << modbus << "01" << "00005" << 4 << "00005" << "00006";
        QTest::newRow("input") << reg << modbus << "02" << "10005" << 4 << "10005" << "10006";
        QTest::newRow("input register") << reg << modbus << "04" << "30001" << 0 << "30001" << "30002";
        // Host Link numbers the words of its area as the line does, whatever the choice.
        QTest::newRow("Host Link 1-based") << one << hostLink << "RD" << "10" << 10 << "10" << "11";
        QTest::newRow("Host Link register") << reg << hostLink << "RD" << "0" << 0 << "0" << "1";
        QTest::newRow("another table's number") << reg << modbus << "03" << "30001" << -1 << "" << "";
        QTest::newRow("1-based 0") << one << modbus << "03" << "0" << -1 << "" << "";
        QTest::newRow("0-based past the table") << zero << modbus << "03" << "65536" << -1 << "" << "";
    }

    void addressesAreTypedAndShownInTheNumberingChosen()
    {
        QFETCH(int, style);
        QFETCH(QString, protocol);
        QFETCH(QString, function);
        QFETCH(QString, typed);
        QFETCH(int, start);
        QFETCH(QString, shown);
        QFETCH(QString, secondValue);
        CSerialPort port(NoDevice);
        CScanWnd scan(port, nullptr);
        QTableWidget& table = *scan.Table();
        scan.AddressStyle()->setCurrentIndex(style);
        scan.AddButton()->click();
        table.item(0, scantable::kProtocol)->setText(protocol);
        table.item(0, scantable::kFunction)->setText(function);
        table.item(0, scantable::kStart)->setText(typed);
        table.item(0, scantable::kCount)->setText(QStringLiteral("2"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.json"));
        const bool bSaved = scan.SaveFile(path);
        if (start < 0) {
            QVERIFY(!bSaved);
            QCOMPARE(scan.Note()->text(), QString::fromUtf8("第 1 项的“起始”不对。"));
            return;
        }
        QVERIFY2(bSaved, qPrintable(scan.Note()->text()));
        const auto read = ReadScanListFile(path);
        QVERIFY(std::holds_alternative<CScanList>(read));
        QCOMPARE(std::get<CScanList>(read).entries.at(0).start, start);
        QCOMPARE(int(std::get<CScanList>(read).addressStyle), style);

        table.setCurrentCell(-1, -1);
        table.setCurrentCell(0, scantable::kProtocol);
        CRegisterTable& registers = *scan.Registers();
        QCOMPARE(registers.rowCount(), 2);
        QCOMPARE(Text(registers, 1, CRegisterTable::kAddress), secondValue);

        // Another choice shows the same addresses anew, in both tables.
        scan.AddressStyle()->setCurrentIndex(int(EAddressStyle::kZeroBased));
        QCOMPARE(Text(table, 0, scantable::kStart), QString::number(start));
        QCOMPARE(Text(registers, 1, CRegisterTable::kAddress), QString::number(start + 1));

        QVERIFY(scan.OpenFile(path));
        QCOMPARE(scan.AddressStyle()->currentIndex(), style);
        QCOMPARE(Text(table, 0, scantable::kStart), shown);
        QCOMPARE(Text(registers, 1, CRegisterTable::kAddress), secondValue);
    }

    void aChangedValueIsLitForASecond()
    {
        CRegisterTable registers;
        int writes = 0;
        registers.m_onWrite = [&writes](int, std::vector<std::uint16_t>) {
            ++writes;
            return QString();
        };
        polling::CScanEntry entry;
        entry.count = 3;
        const QDateTime now = QDateTime::currentDateTime();
        // The rows whose value is painted as lit.
        const auto lit = [&registers] {
            QList<int> rows;
            for (int row = 0; row < registers.rowCount(); ++row) {
                if (registers.item(row, CRegisterTable::kValue)->data(Qt::BackgroundRole).isValid())
                    rows << row;
            }
            return rows;
        };
        // The first reading is no change.
        registers.Show(entry, EAddressStyle::kZeroBased, {1, 2, 3}, now);
        QCOMPARE(lit(), QList<int>());
        registers.Show(entry, EAddressStyle::kZeroBased, {1, 7, 3}, now);
        QCOMPARE(lit(), QList<int>{1});
        QTest::qWait(CRegisterTable::kChangeShownMs / 2);
        QCOMPARE(lit(), QList<int>{1});
        QVERIFY(QTest::qWaitFor([&] { return lit().isEmpty(); }, 3 * CRegisterTable::kChangeShownMs));

        // A failed exchange between two equal readings changes nothing.
        registers.Show(entry, EAddressStyle::kZeroBased, {}, now);
        registers.Show(entry, EAddressStyle::kZeroBased, {1, 7, 3}, now);
        QCOMPARE(lit(), QList<int>());
        registers.Show(entry, EAddressStyle::kZeroBased, {0, 7, 4}, now);
        QCOMPARE(lit(), (QList<int>{0, 2}));

        // Another entry's first reading is no change either, and its rows start plain.
        polling::CScanEntry other = entry;
        other.start = 5;
        registers.Show(other, EAddressStyle::kZeroBased, {9, 9, 9}, now);
        QCOMPARE(lit(), QList<int>());
        // Painting a cell is no edit of the user's.
        QCOMPARE(writes, 0);
    }
};

QTEST_MAIN(CScanTablesTest)
#include "ScanTablesTest.moc"
