/*
 * Runs the scan list's dialog: the user edits rows in the table, m_list keeps the record behind
 * them, and CScanRun does the polling on the port. Starting reads every row into a list, stores it
 * as m_list and hands it to the run; a row that does not read puts its reason in the note instead.
 * The run calls back on changes and finished writes, and the counts and registers are redrawn from
 * it. Rows and m_list entries match by index, so removing a row must remove its entry too.
 * m_eStyle must stay the numbering the table's starts are typed in.
 */
#include "app/master/ScanWnd.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/master/AddressStyleBox.h"
#include "app/master/RegisterTable.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanTable.h"
#include "polling/ScanRequest.h"
#include "polling/ScanScheduler.h"

namespace {

constexpr int kMaxPauseChars = 1000;

}  // namespace

// The widgets are made without a parent and get this dialog as theirs when the layouts take them,
// so a new one must be placed in a layout or it is neither shown here nor deleted with the window.
CScanWnd::CScanWnd(CSerialPort& port, QWidget* pParent)
    : QDialog(pParent),
      m_pRun(new CScanRun(port, this)),
      m_pTable(scantable::MakeTable()),
      m_pRegisters(new CRegisterTable),
      m_pTimeout(new QSpinBox),
      m_pRetries(new QSpinBox),
      m_pPause(new QDoubleSpinBox),
      m_pAddressStyle(new CAddressStyleBox),
      m_pAdd(new QPushButton(QString::fromUtf8("添加(&A)"))),
      m_pRemove(new QPushButton(QString::fromUtf8("删除(&D)"))),
      m_pStart(new QPushButton(QString::fromUtf8("开始(&S)"))),
      m_pStop(new QPushButton(QString::fromUtf8("停止(&T)"))),
      m_pOpen(new QPushButton(QString::fromUtf8("打开(&O)…"))),
      m_pSave(new QPushButton(QString::fromUtf8("保存(&V)…"))),
      m_pNote(new QLabel)
{
    setWindowTitle(QString::fromUtf8("轮询表"));
    m_pNote->setWordWrap(true);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(MakeSettings());
    pLayout->addLayout(MakeButtons());
    pLayout->addWidget(m_pNote);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addWidget(m_pRegisters, 1);
    m_pRun->m_onChange = [this] {
        ShowCounts();
        ShowRegisters();
    };
    m_pRun->m_onWritten = [this] { OnWritten(); };
    m_pRegisters->m_onWrite = [this](int address, std::vector<std::uint16_t> registers) {
        return OnWrite(address, std::move(registers));
    };
    // Rows chosen by code count as well: selectRow in AddEntry moves the current cell and so
    // brings up the new row's registers.
    connect(m_pTable, &QTableWidget::currentCellChanged, this, [this] { ShowRegisters(); });
    ShowList(m_list);
    ShowRunning();
    resize(900, 560);
}

QLayout* CScanWnd::MakeSettings()
{
    // The scheduler's limits are in nanoseconds and the box is in milliseconds, hence the
    // division: a limit of 5'000'000 ns would show as 5.
    m_pTimeout->setRange(int(polling::CScanScheduler::kMinTimeoutNs / 1'000'000),
                         int(polling::CScanScheduler::kMaxTimeoutNs / 1'000'000));
    m_pTimeout->setSuffix(QStringLiteral(" ms"));
    m_pRetries->setRange(0, polling::CScanScheduler::kMaxRetries);
    m_pPause->setRange(0, kMaxPauseChars);
    m_pPause->setDecimals(1);
    m_pPause->setSuffix(QString::fromUtf8(" 字符"));
    auto* pForm = new QFormLayout;
    pForm->addRow(QString::fromUtf8("超时(&M):"), m_pTimeout);
    pForm->addRow(QString::fromUtf8("重试(&R):"), m_pRetries);
    pForm->addRow(QString::fromUtf8("应答后间隔(&P):"), m_pPause);
    pForm->addRow(QString::fromUtf8("地址编号(&N):"), m_pAddressStyle);
    connect(m_pAddressStyle, &QComboBox::currentIndexChanged, this, &CScanWnd::OnAddressStyle);
    return pForm;
}

QLayout* CScanWnd::MakeButtons()
{
    auto* pButtons = new QHBoxLayout;
    for (QPushButton* pButton : {m_pAdd, m_pRemove, m_pStart, m_pStop})
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    pButtons->addWidget(m_pOpen);
    pButtons->addWidget(m_pSave);
    connect(m_pAdd, &QPushButton::clicked, this, &CScanWnd::OnAdd);
    connect(m_pRemove, &QPushButton::clicked, this, &CScanWnd::OnRemove);
    connect(m_pStart, &QPushButton::clicked, this, &CScanWnd::OnStart);
    connect(m_pStop, &QPushButton::clicked, this, &CScanWnd::OnStop);
    connect(m_pOpen, &QPushButton::clicked, this, &CScanWnd::OnOpen);
    connect(m_pSave, &QPushButton::clicked, this, &CScanWnd::OnSave);
    return pButtons;
}

bool CScanWnd::IsRunning() const
{
    return m_pRun->IsRunning();
}

void CScanWnd::OnWake()
{
    m_pRun->OnWake();
}

void CScanWnd::ShowList(const CScanList& list)
{
    m_pTimeout->setValue(list.timeoutMs);
    m_pRetries->setValue(list.retries);
    m_pPause->setValue(list.pauseChars);
    // m_eStyle is set before the box, so if SetStyle raises currentIndexChanged, OnAddressStyle
    // finds the old and new style equal and does not convert starts that are about to be replaced.
    m_eStyle = list.addressStyle;
    m_pAddressStyle->SetStyle(m_eStyle);
    m_pTable->setRowCount(int(list.entries.size()));
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        scantable::FillRow(m_pTable, int(i), list.entries[i], m_eStyle);
    ShowRegisters();
}

std::variant<polling::CScanEntry, QString> CScanWnd::EntryAt(int row) const
{
    // A row added since m_list was last set lies beyond its end and gets a default entry as base;
    // the other rows pass on what the table has no column for.
    const polling::CScanEntry base =
        std::size_t(row) < m_list.entries.size() ? m_list.entries[std::size_t(row)] : polling::CScanEntry{};
    return scantable::EntryOfRow(m_pTable, row, base, m_eStyle);
}

void CScanWnd::OnAddressStyle()
{
    // Restyle needs the style the starts are still typed in, so m_eStyle may change only after it.
    scantable::Restyle(m_pTable, m_eStyle, m_pAddressStyle->Style());
    m_eStyle = m_pAddressStyle->Style();
    ShowRegisters();
}

std::variant<CScanList, QString> CScanWnd::ListShown() const
{
    // Starting from m_list rather than an empty list carries along the settings the window does
    // not show. The first row that does not read ends the work, and its reason is returned in
    // place of a list.
    CScanList list = m_list;
    list.timeoutMs = m_pTimeout->value();
    list.retries = m_pRetries->value();
    list.pauseChars = m_pPause->value();
    list.addressStyle = m_eStyle;
    list.entries.clear();
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        auto entry = EntryAt(row);
        if (const auto* pWhy = std::get_if<QString>(&entry))
            return *pWhy;
        list.entries.push_back(std::get<polling::CScanEntry>(entry));
    }
    // This only ever shortens: with 5 kept and 3 rows, 3 stay; with 2 kept and 3 rows, the 2 stay
    // and the third row has none.
    list.keptEntries.resize(std::min(list.keptEntries.size(), list.entries.size()));
    return list;
}

void CScanWnd::OnAdd()
{
    // A new entry reads as the last one does, one period's worth further on.
    polling::CScanEntry entry;
    if (const int rows = m_pTable->rowCount(); rows > 0) {
        // The last row is read with an empty base, so the new entry copies only what the table
        // shows. With start 100 and count 10 the new start is 110; if the last row does not read,
        // or there is none, a default entry is added.
        if (auto last = scantable::EntryOfRow(m_pTable, rows - 1, {}, m_eStyle);
            std::holds_alternative<polling::CScanEntry>(last)) {
            entry = std::get<polling::CScanEntry>(last);
            entry.start += entry.count;
        }
    }
    AddEntry(entry);
}

// m_list is left alone here; the new row enters it at the next start or save. The new cells also
// need the table's present editable state, which is locked during a run.
int CScanWnd::AddEntry(const polling::CScanEntry& entry)
{
    const int row = m_pTable->rowCount();
    m_pTable->setRowCount(row + 1);
    scantable::FillRow(m_pTable, row, entry, m_eStyle);
    scantable::SetEditable(m_pTable, !IsRunning());
    m_pTable->selectRow(row);
    return row + 1;
}

void CScanWnd::OnRemove()
{
    const int row = m_pTable->currentRow();
    if (row < 0)
        return;
    m_pTable->removeRow(row);
    // The keys kept from the file go with their entry.
    if (std::size_t(row) < m_list.entries.size()) {
        // Without this, the rows below would take their neighbour's hidden settings: after row 1
        // of three goes, the old row 2 is read as row 1 and must find its own entry there. A row
        // added since has no entry to erase.
        m_list.entries.erase(m_list.entries.begin() + row);
        // The kept keys may cover fewer rows than the entries do, so they have their own bound.
        if (std::size_t(row) < m_list.keptEntries.size())
            m_list.keptEntries.erase(m_list.keptEntries.begin() + row);
    }
}

void CScanWnd::OnStart()
{
    // The owner's objection comes first; an unset m_whyNot counts as no objection.
    if (const QString why = m_whyNot ? m_whyNot() : QString(); !why.isEmpty()) {
        m_pNote->setText(why);
        return;
    }
    auto list = ListShown();
    if (const auto* pWhy = std::get_if<QString>(&list)) {
        m_pNote->setText(*pWhy);
        return;
    }
    // From here the record matches the table row for row, even if Start then reports a reason.
    // That reason goes to the note, and an empty one clears what stood there.
    m_list = std::get<CScanList>(list);
    m_pRun->SetList(m_list);
    const QString why = m_pRun->Start();
    m_pNote->setText(why);
    ShowCounts();
    ShowRunning();
}

void CScanWnd::OnStop()
{
    m_pRun->Stop();
    ShowRunning();
}

void CScanWnd::ShowCounts()
{
    const polling::CScanScheduler& scheduler = m_pRun->Scheduler();
    // The run holds the list of its last start while the table may have gained or lost rows since,
    // so the loop stops at the shorter of the two.
    for (std::size_t i = 0; i < scheduler.Size() && int(i) < m_pTable->rowCount(); ++i)
        scantable::ShowCounts(m_pTable, int(i), scheduler.Counts(i), m_pRun->LastReply(i));
}

void CScanWnd::ShowRunning()
{
    const bool bRunning = IsRunning();
    // Save and the address numbering are left out on purpose of this list: neither changes what
    // the run polls, so both stay usable while it goes on.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pAdd, m_pRemove, m_pStart, m_pOpen,
                                                            m_pTimeout, m_pRetries, m_pPause})
        pWidget->setEnabled(!bRunning);
    m_pStop->setEnabled(bRunning);
    scantable::SetEditable(m_pTable, !bRunning);
}

// QDialog sends both Esc and the title bar's close button through reject(), so the run stops
// either way.
void CScanWnd::reject()
{
    // Closing the window leaves the port to the main window alone.
    m_pRun->Stop();
    ShowRunning();
    QDialog::reject();
}

void CScanWnd::ShowRegisters()
{
    const int row = m_pTable->currentRow();
    // No chosen row is treated like a row that does not read, so a single test below empties the
    // register table for both.
    const auto entry = row >= 0 ? EntryAt(row) : std::variant<polling::CScanEntry, QString>(QString());
    if (!std::holds_alternative<polling::CScanEntry>(entry)) {
        m_pRegisters->setRowCount(0);
        return;
    }
    const polling::CScanEntry& shown = std::get<polling::CScanEntry>(entry);
    // The run's readings show only under the entry they were read for: a row edited, removed
    // or opened from a file since reads nothing yet.
    const bool bRead = std::size_t(row) < m_pRun->Scheduler().Size() &&
                       polling::ReadsTheSame(m_pRun->Entry(std::size_t(row)), shown);
    static const std::vector<std::uint16_t> kNone;
    // When the readings are not this entry's, the table still shows its registers, but with no
    // values and a null time.
    m_pRegisters->Show(shown, m_eStyle,
                       bRead ? m_pRun->LastReply(std::size_t(row)).values : kNone,
                       bRead ? m_pRun->Updated(std::size_t(row)) : QDateTime());
}

QString CScanWnd::OnWrite(int address, std::vector<std::uint16_t> registers)
{
    const int row = m_pTable->currentRow();
    auto entry = EntryAt(row);
    if (const auto* pWhy = std::get_if<QString>(&entry))
        return *pWhy;
    // The time-out comes from the box, not from m_list, so a write made before any start uses the
    // value on show. The row goes along so that OnWritten can tell whose answer it is.
    return m_pRun->Write({std::get<polling::CScanEntry>(entry), std::size_t(row), address,
                          std::move(registers), m_pTimeout->value()});
}

void CScanWnd::OnWritten()
{
    const auto& written = m_pRun->LastWrite();
    // The user may have chosen another row while the write was under way; its result must not
    // appear against that row's registers.
    if (!written || int(written->row) != m_pTable->currentRow())
        return;
    m_pRegisters->ShowWritten(written->address, written->reply.why.empty()
                                                    ? QString::fromUtf8("已写入")
                                                    : QString::fromStdString(written->reply.why));
}
