/*
 * Sets up the simulated controller, the port mapping and the main window for the scan tests, then
 * works the scan list as a user would, through cell texts and button clicks. Counts are likewise
 * read back from the cells, so a test sees what the window shows. The free functions serve the
 * register table: one loads a list that selects its row, the others edit and read its cells.
 */
#include "ScanSession.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/master/ScanTable.h"

CScanSession::CScanSession(const std::vector<std::string>& options, const QString& asked)
    : m_peer(fixture.ConfigDir().toStdString() + "/sim-com1", options)
{
    MapPort(fixture.ConfigDir().toStdString(), 1, fixture.ConfigDir().toStdString() + "/sim-com1");
    fixture.m_strScanListAsked = asked;
    m_pDlg = fixture.StartWindow();
    // With a list asked for, no click is made here; a test must wait for the scan window before it
    // calls Scan().
    if (asked.isEmpty())
        m_pDlg->m_btnScan->click();
}

void CScanSession::Set(int row, int column, const QString& text) const
{
    Scan().Table()->item(row, column)->setText(text);
}

// A text that is no number, an empty one included, adds 0.
std::uint64_t CScanSession::Sum(int column) const
{
    std::uint64_t sum = 0;
    for (int row = 0; row < Scan().Table()->rowCount(); ++row)
        sum += Scan().Table()->item(row, column)->text().toULongLong();
    return sum;
}

// Expects an empty table, since it fills rows 0 and 1 by index.
void CScanSession::AddTwoEntries() const
{
    Scan().AddButton()->click();
    Set(0, scantable::kPeriod, QStringLiteral("40"));
    Scan().AddButton()->click();
    Set(1, scantable::kProtocol, QStringLiteral("Host Link"));
    Set(1, scantable::kSlave, QStringLiteral("0"));
    Set(1, scantable::kFunction, QStringLiteral("RD"));
    Set(1, scantable::kPeriod, QStringLiteral("70"));
}

bool OpenOneEntry(CScanWnd& scan, const QTemporaryDir& dir, const QByteArray& entryJson)
{
    const QString path = dir.filePath(QStringLiteral("one.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"format": "parvolin-scan-list", "version": 1, "timeoutMs": 300, "entries": [)" + entryJson + "]}");
    // Closing flushes the text to disk before OpenFile reads the same path.
    file.close();
    if (!scan.OpenFile(path))
        return false;
    scan.Table()->setCurrentCell(0, scantable::kProtocol);
    return true;
}

void EditValue(CRegisterTable& registers, int row, const QString& text, Qt::Key key)
{
    // The editor of an edit before is deleted later; it must not take the keys.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registers.setCurrentCell(row, CRegisterTable::kValue);
    registers.editItem(registers.item(row, CRegisterTable::kValue));
    auto* pEditor = registers.viewport()->findChild<QLineEdit*>();
    QVERIFY(pEditor);
    // The typed text must replace the value shown: 1234 typed over 0, not added to it.
    pEditor->selectAll();
    QTest::keyClicks(pEditor, text);
    QTest::keyClick(pEditor, key);
}

QString Cell(const CRegisterTable& registers, int row, int column)
{
    // A cell without an item reads as empty, so tests can poll a row before it exists.
    const QTableWidgetItem* pItem = registers.item(row, column);
    return pItem ? pItem->text() : QString();
}
