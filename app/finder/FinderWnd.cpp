/*
 * Lets the user search for devices and take over the settings of one that answered. OnStart turns
 * the options into a plan and gives it to the run, which reports back through OnProgress and
 * OnEnded; both read progress and results from the plan. The results table lists answers first and
 * refused settings after them, and SelectedFound and OnUse rely on a row number being an index
 * into the found list. EnableControls locks the options during a search, so they still match the
 * running plan.
 */
#include "app/finder/FinderWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/cells/ReadOnlyItem.h"
#include "app/finder/FinderRun.h"
#include "linelog/FrameText.h"
#include "res/LineWords.h"
#include "serial/SerialPort.h"

namespace {

constexpr int kMaxTimeoutMs = 10000;
constexpr int kMinTimeoutMs = 10;

QString SettingText(const polling::CFinderSetting& setting)
{
    // The parity number is an index into the word table.
    return QStringLiteral("%1 %2").arg(setting.m_nBaudRate).arg(
        QString::fromUtf8(res::kParityWords[setting.m_nParity]));
}

}  // namespace

CFinderWnd::CFinderWnd(CSerialPort& port, std::function<void()> onPortSet, QWidget* pParent)
    : QDialog(pParent),
      m_port(port),
      m_pRun(new CFinderRun(port, std::move(onPortSet), this)),
      m_pStart(new QPushButton(QString::fromUtf8("开始(&S)"))),
      m_pCancel(new QPushButton(QString::fromUtf8("取消(&C)"))),
      m_pUse(new QPushButton(QString::fromUtf8("使用(&U)"))),
      m_pProgress(new QProgressBar),
      m_pNote(new QLabel),
      m_pResults(new QTableWidget(0, kColumns))
{
    setWindowTitle(QString::fromUtf8("查找设备"));
    // The parent window takes no input while this one is open, but timers and port wakes still
    // run.
    setWindowModality(Qt::WindowModal);
    m_pResults->setHorizontalHeaderLabels(
        {QString::fromUtf8("设置"), QString::fromUtf8("地址"), QString::fromUtf8("应答")});
    m_pResults->horizontalHeader()->setStretchLastSection(true);
    m_pResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResults->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pResults->verticalHeader()->hide();
    m_pNote->setWordWrap(true);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pStart);
    pButtons->addWidget(m_pCancel);
    pButtons->addStretch();
    pButtons->addWidget(m_pUse);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(MakeOptions());
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pProgress);
    pLayout->addWidget(m_pNote);
    pLayout->addWidget(m_pResults, 1);
    connect(m_pStart, &QPushButton::clicked, this, &CFinderWnd::OnStart);
    connect(m_pCancel, &QPushButton::clicked, m_pRun, &CFinderRun::Cancel);
    connect(m_pUse, &QPushButton::clicked, this, &CFinderWnd::OnUse);
    connect(m_pResults, &QTableWidget::itemSelectionChanged, this, &CFinderWnd::EnableControls);
    m_pRun->m_onProgress = [this] { OnProgress(); };
    m_pRun->m_onEnded = [this] { OnEnded(); };
    EnableControls();
    resize(520, 480);
}

QLayout* CFinderWnd::MakeOptions()
{
    m_pProtocol = new QComboBox;
    m_pProtocol->addItems({QStringLiteral("MODBUS RTU"), QStringLiteral("Host Link")});
    m_pFirst = new QSpinBox;
    m_pLast = new QSpinBox;
    auto* pRange = new QHBoxLayout;
    pRange->addWidget(m_pFirst);
    pRange->addWidget(new QLabel(QStringLiteral("–")));
    pRange->addWidget(m_pLast);
    m_pTimeout = new QSpinBox;
    m_pTimeout->setRange(kMinTimeoutMs, kMaxTimeoutMs);
    m_pTimeout->setValue(polling::kFinderTimeoutMs);
    m_pTimeout->setSuffix(QStringLiteral(" ms"));
    m_pOverList = new QCheckBox(QString::fromUtf8("遍历速率与校验(&L)"));
    m_pOverList->setChecked(true);
    m_pRates = new QLineEdit(QStringLiteral("9600 19200 38400 57600 115200"));
    auto* pParities = new QHBoxLayout;
    for (int parity = 0; parity < 3; ++parity) {
        // The box's index is the parity number that SettingsToTry puts into a setting.
        m_pParity[parity] = new QCheckBox(QString::fromUtf8(res::kParityWords[parity]));
        m_pParity[parity]->setChecked(parity != int(serial::EParity::kOdd));
        pParities->addWidget(m_pParity[parity]);
    }
    auto* pForm = new QFormLayout;
    pForm->addRow(QString::fromUtf8("协议"), m_pProtocol);
    pForm->addRow(QString::fromUtf8("地址"), pRange);
    pForm->addRow(QString::fromUtf8("应答超时"), m_pTimeout);
    pForm->addRow(m_pOverList);
    pForm->addRow(QString::fromUtf8("速率"), m_pRates);
    pForm->addRow(QString::fromUtf8("校验"), pParities);
    connect(m_pProtocol, &QComboBox::currentIndexChanged, this, &CFinderWnd::OnProtocol);
    connect(m_pOverList, &QCheckBox::toggled, this, &CFinderWnd::EnableControls);
    // Called by hand, since the combo box chose its first entry before the signal was connected.
    OnProtocol();
    return pForm;
}

void CFinderWnd::OnProtocol()
{
    const bool bModbus = m_pProtocol->currentIndex() == 0;
    const int first = bModbus ? polling::kFirstModbusSlave : polling::kFirstHostLinkUnit;
    const int last = bModbus ? polling::kLastModbusSlave : polling::kLastHostLinkUnit;
    // The ranges must be set before the values: a new spin box goes from 0 to 99 and would clamp a
    // higher address.
    for (QSpinBox* pBox : {m_pFirst, m_pLast})
        pBox->setRange(first, last);
    m_pFirst->setValue(first);
    m_pLast->setValue(last);
}

bool CFinderWnd::IsSearching() const
{
    return m_pRun->IsRunning();
}

void CFinderWnd::OnWake()
{
    m_pRun->OnWake();
}

std::optional<std::vector<polling::CFinderSetting>> CFinderWnd::SettingsToTry()
{
    // Without the list, the one setting tried is the port's own rate with the low byte of its
    // parity.
    if (!m_pOverList->isChecked())
        return std::vector<polling::CFinderSetting>{{m_port.m_nBaudRate, m_port.m_nParity & 0xFF}};
    std::vector<polling::CFinderSetting> settings;
    // Spaces, commas and semicolons separate the rates, so "9600, 19200;38400" gives three words.
    const QStringList words = m_pRates->text().split(QRegularExpression(QStringLiteral("[\\s,;]+")),
                                                     Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool bNumber = false;
        const int rate = word.toInt(&bNumber);
        // toInt also fails on a number too large for an int; one bad word stops the start and is
        // named in the note.
        if (!bNumber || rate <= 0) {
            m_pNote->setText(QString::fromUtf8("速率“%1”不是正整数。").arg(word));
            return std::nullopt;
        }
        // Parities vary fastest: two rates and two ticked parities give four settings, both
        // parities of the first rate first.
        for (int parity = 0; parity < 3; ++parity) {
            if (m_pParity[parity]->isChecked())
                settings.push_back({rate, parity});
        }
    }
    if (settings.empty()) {
        m_pNote->setText(QString::fromUtf8("请至少给出一个速率和一种校验。"));
        return std::nullopt;
    }
    return settings;
}

void CFinderWnd::OnStart()
{
    // m_whyNot is optional; a text from it is shown as the reason and nothing is started.
    if (const QString why = m_whyNot ? m_whyNot() : QString(); !why.isEmpty()) {
        m_pNote->setText(why);
        return;
    }
    const auto settings = SettingsToTry();
    if (!settings)
        return;
    const auto protocol = m_pProtocol->currentIndex() == 0 ? polling::EFinderProtocol::kModbus
                                                           : polling::EFinderProtocol::kHostLink;
    m_pNote->clear();
    // Emptied before Start, because OnProgress compares the row count with the plan: old rows of
    // an equal count would be taken for the new results.
    m_pResults->setRowCount(0);
    m_pRun->Start(polling::CFinderPlan(protocol, *settings, m_pFirst->value(), m_pLast->value()),
                  std::chrono::milliseconds(m_pTimeout->value()));
    // Start may already have ended the run, for example when the port cannot be opened; OnProgress
    // would then overwrite the final note.
    if (m_pRun->IsRunning())
        OnProgress();
    EnableControls();
}

void CFinderWnd::OnProgress()
{
    const polling::CFinderPlan& plan = m_pRun->Plan();
    // At least 1, since Qt shows a range of 0 to 0 as an endless busy bar.
    m_pProgress->setRange(0, std::max(1, plan.ProbesTotal()));
    m_pProgress->setValue(plan.ProbesDone());
    const auto left = plan.TimeLeft(m_pRun->Elapsed(), std::chrono::milliseconds(m_pTimeout->value()));
    // Rounded up to whole seconds: 2001 ms gives 3000 / 1000 = 3, and 0 stays 0.
    m_pNote->setText(QString::fromUtf8("查找中… 剩余约 %1 秒").arg((left.count() + 999) / 1000));
    // There is one row for each answer and each refusal, so the table is rebuilt only when their
    // number differs from the rows shown.
    if (int(plan.Found().size() + plan.Refused().size()) != m_pResults->rowCount())
        ShowResults();
}

void CFinderWnd::ShowResults()
{
    const polling::CFinderPlan& plan = m_pRun->Plan();
    m_pResults->setRowCount(0);
    const auto add = [this](const QString& setting, const QString& address, const QString& reply) {
        const int row = m_pResults->rowCount();
        m_pResults->insertRow(row);
        m_pResults->setItem(row, kSetting, ReadOnlyItem(setting));
        m_pResults->setItem(row, kAddress, ReadOnlyItem(address));
        m_pResults->setItem(row, kReply, ReadOnlyItem(reply));
    };
    // Answers must come first, so that row n is Found()[n].
    for (const polling::CFinderFound& found : plan.Found())
        add(SettingText(found.m_setting), QString::number(found.m_nAddress),
            QString::fromStdString(linelog::HexBytes(found.m_reply)));
    for (const polling::CFinderSetting& refused : plan.Refused())
        add(SettingText(refused), QString(), QString::fromUtf8("端口拒绝此设置，已跳过"));
}

void CFinderWnd::OnEnded()
{
    ShowResults();
    const polling::CFinderPlan& plan = m_pRun->Plan();
    m_pProgress->setValue(plan.ProbesDone());
    // Checked first, as a failed run also has a current probe left and would read as cancelled.
    if (!m_pRun->Failure().isEmpty()) {
        m_pNote->setText(m_pRun->Failure());
    } else {
        const QString end = plan.Current() ? QString::fromUtf8("已取消。") : QString::fromUtf8("查找结束。");
        m_pNote->setText(end + QString::fromUtf8("找到 %1 个，端口已恢复原设置。").arg(plan.Found().size()));
    }
    EnableControls();
}

void CFinderWnd::OnUse()
{
    const int row = SelectedFound();
    if (IsSearching() || row < 0)
        return;
    const polling::CFinderFound& found = m_pRun->Plan().Found()[std::size_t(row)];
    m_pRun->Use(found.m_setting);
    QString note = QString::fromUtf8("端口已设为 %1。").arg(SettingText(found.m_setting));
    // The entry is added only where this callback is set; its result is the place told to the
    // user.
    if (m_onUseEntry) {
        const int place = m_onUseEntry(m_pRun->Plan().ScanEntryFor(found));
        note += QString::fromUtf8("轮询表已加入第 %1 项。").arg(place);
    }
    m_pNote->setText(note);
}

int CFinderWnd::SelectedFound() const
{
    const QModelIndexList rows = m_pResults->selectionModel()->selectedRows();
    // With 2 answers and 1 refusal, row 2 gives -1. The count is tested first, so the plan is not
    // touched while it does not exist yet, as when the constructor calls EnableControls.
    if (rows.size() != 1 || rows[0].row() >= int(m_pRun->Plan().Found().size()))
        return -1;
    return rows[0].row();
}

void CFinderWnd::EnableControls()
{
    const bool bSearching = IsSearching();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pProtocol, m_pFirst, m_pLast, m_pTimeout,
                                                            m_pOverList, m_pStart})
        pWidget->setEnabled(!bSearching);
    // These matter only for a list search, so they follow its check box as well.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pRates, m_pParity[0], m_pParity[1],
                                                            m_pParity[2]})
        pWidget->setEnabled(!bSearching && m_pOverList->isChecked());
    m_pCancel->setEnabled(bSearching);
    m_pUse->setEnabled(!bSearching && SelectedFound() >= 0);
}

// Closing the window ends a search first, so that the port is put back.
void CFinderWnd::reject()
{
    // Does nothing without a running search; with one, OnEnded runs before the window closes.
    m_pRun->Cancel();
    QDialog::reject();
}
