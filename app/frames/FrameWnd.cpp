#include "app/frames/FrameWnd.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/frames/FrameCells.h"
#include "app/frames/FrameDelegate.h"
#include "app/frames/FrameExport.h"
#include "app/pollview/PollPane.h"
#include "app/frames/FrameModel.h"
#include "app/frames/StatusLine.h"
#include "app/frames/FrameTexts.h"
#include "framework/WriteAside.h"

namespace {

// The top of the gap box, 10 s. In nanoseconds that is 10,000,000,000, more than 32 bits hold.
constexpr double kMaxGapMs = 10000;
constexpr int kCellMargin = 12;  // pixels beside a column's widest sample

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A label whose mnemonic moves the focus to `pBuddy`.
QLabel* BuddyLabel(const char* text, QWidget* pBuddy)
{
    auto* pLabel = new QLabel(Text(text));
    pLabel->setBuddy(pBuddy);
    return pLabel;
}

// Under automatic checking, the protocol the newest checked frame held to; empty while none has.
QString HeldProtocol(const linelog::CLineLog& log)
{
    // Only the newest few: a line of unchecked frames says nothing about the protocol then.
    constexpr std::size_t kLookBack = 16;
    const auto& frames = log.Frames();
    for (std::size_t n = 0; n < std::min(kLookBack, frames.size()); ++n) {
        const linelog::CFrame& frame = frames[frames.size() - 1 - n];
        if (frame.check != linelog::ECheck::kNone)
            return QString::fromStdString(frames::FrameCell(frame, nullptr, frames::Column::Check));
    }
    return {};
}

}  // namespace

CFrameWnd::CFrameWnd(frames::CFrameFeed& feed, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_feed(feed)
{
    setWindowTitle(Text(frames::kWindowTitle));
    m_pModel = new CFrameModel(feed.Log(), &feed.Poll(), this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(MakeControls());
    m_pStatus = new CStatusLine;
    pLayout->addWidget(m_pStatus);
    // Rich text of its own: it changes only when a count does.
    m_pCounts = new QLabel;
    m_pCounts->setTextFormat(Qt::RichText);
    m_pCounts->hide();
    pLayout->addWidget(m_pCounts);
    m_pSplitter = new QSplitter(Qt::Horizontal);
    MakeTable();
    m_pSplitter->addWidget(m_pTable);
    m_pPollPane = new CPollPane(m_feed.Poll());
    m_pSplitter->addWidget(m_pPollPane);
    // The frame columns take the room; the polling pane keeps the width it needs.
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 0);
    pLayout->addWidget(m_pSplitter, 1);
    // Room for the frame columns and the polling pane beside them, where the screen has it.
    const QRect screen = (pParent ? pParent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(std::min(1240, screen.width()), std::min(720, screen.height()));
    m_pSplitter->setSizes({width(), m_pPollPane->minimumSizeHint().width()});
    ShowStatus();
}

QWidget* CFrameWnd::MakeControls()
{
    auto* pControls = new QWidget;
    auto* pRow = new QHBoxLayout(pControls);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_btnPause = new QPushButton(Text(frames::kPause));
    m_btnClear = new QPushButton(Text(frames::kClear));
    m_btnExport = new QPushButton(Text(frames::kExport));
    m_btnExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // One button does both: m_bPaused decides what a click means, and the two handlers change its
    // text to match.
    connect(m_btnPause, &QPushButton::clicked, this, [this] { m_bPaused ? OnContinue() : OnPause(); });
    connect(m_btnClear, &QPushButton::clicked, this, &CFrameWnd::OnClear);
    connect(m_btnExport, &QPushButton::clicked, this, &CFrameWnd::OnExport);
    m_pGap = new QDoubleSpinBox;
    m_pGap->setRange(0, kMaxGapMs);
    m_pGap->setDecimals(2);
    m_pGap->setSuffix(QStringLiteral(" ms"));
    // The box shows this text at its minimum, so 0 reads as automatic, which is also what 0 means
    // to SetUserGap.
    m_pGap->setSpecialValueText(Text(frames::kGapAutomatic));
    // Set before the signal is connected, so the feed is not handed its own value back.
    m_pGap->setValue(double(m_feed.UserGapNs()) / 1e6);
    connect(m_pGap, &QDoubleSpinBox::valueChanged, this, &CFrameWnd::OnGapChanged);
    m_cboTerminator = new QComboBox;
    // Items are added in the order of the table, because the handlers use the item number as an
    // index into it. The same holds for the protocols below.
    for (const char* text : frames::kTerminators)
        m_cboTerminator->addItem(Text(text));
    connect(m_cboTerminator, &QComboBox::currentIndexChanged, this, &CFrameWnd::OnTerminatorChanged);
    m_cboProtocol = new QComboBox;
    for (const frames::ProtocolItem& item : frames::kProtocols)
        m_cboProtocol->addItem(Text(item.text));
    connect(m_cboProtocol, &QComboBox::currentIndexChanged, this, &CFrameWnd::OnProtocolChanged);
    for (QWidget* pWidget : {static_cast<QWidget*>(m_btnPause), static_cast<QWidget*>(m_btnClear),
                             static_cast<QWidget*>(m_btnExport)})
        pRow->addWidget(pWidget);
    pRow->addSpacing(16);
    pRow->addWidget(BuddyLabel(frames::kGapLabel, m_pGap));
    pRow->addWidget(m_pGap);
    pRow->addWidget(BuddyLabel(frames::kTerminatorLabel, m_cboTerminator));
    pRow->addWidget(m_cboTerminator);
    pRow->addWidget(BuddyLabel(frames::kProtocolLabel, m_cboProtocol));
    pRow->addWidget(m_cboProtocol);
    pRow->addStretch(1);
    return pControls;
}

void CFrameWnd::MakeTable()
{
    m_pTable = new CFrameTable;
    m_pTable->setModel(m_pModel);
    m_pTable->setItemDelegate(new CFrameDelegate(*m_pModel, m_pTable));
    m_pTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setWordWrap(false);
    m_pTable->setTextElideMode(Qt::ElideRight);
    // Fixed row heights and column widths: nothing is measured over the 100,000 rows.
    QHeaderView* pRows = m_pTable->verticalHeader();
    pRows->hide();
    pRows->setSectionResizeMode(QHeaderView::Fixed);
    pRows->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
    QHeaderView* pColumns = m_pTable->horizontalHeader();
    const QFontMetrics metrics = m_pTable->fontMetrics();
    for (int column = 0; column < frames::kColumnCount; ++column) {
        if (!frames::kFrameColumns[column].sample) {
            pColumns->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        const QString sample = Text(frames::kFrameColumns[column].sample);
        const QString heading = Text(frames::kFrameColumns[column].heading);
        m_pTable->setColumnWidth(column, std::max(metrics.horizontalAdvance(sample),
                                                  pColumns->fontMetrics().horizontalAdvance(heading))
                                             + kCellMargin);
    }
}

void CFrameWnd::OnPause()
{
    m_bPaused = true;
    m_btnPause->setText(Text(frames::kContinue));
}

void CFrameWnd::OnContinue()
{
    m_bPaused = false;
    m_btnPause->setText(Text(frames::kPause));
    // Catches up at once with everything logged during the pause, without waiting for the timer.
    Refresh();
}

void CFrameWnd::OnClear()
{
    // The feed is emptied first, since Restart and the pane read their new state from it. This
    // also happens while paused, when the old rows would otherwise stand for frames that are gone.
    m_feed.Clear();
    m_pModel->Restart();
    m_pPollPane->Refresh();
    ShowStatus();
}

void CFrameWnd::OnExport()
{
    ExportFrames(this, m_feed.Log(), m_feed.Poll());
}

void CFrameWnd::Refresh()
{
    m_feed.Reflush();
    // Both only grow: their sum moves whenever either does.
    const std::uint64_t revision = m_feed.Log().Revision() + m_feed.Poll().Revision();
    if (!m_bPaused && revision != m_nShownRevision) {
        m_nShownRevision = revision;
        QScrollBar* pBar = m_pTable->verticalScrollBar();
        // The newest rows are followed unless the user has scrolled up to read older ones.
        const bool bFollow = pBar->value() == pBar->maximum();
        m_pModel->Sync();
        if (bFollow)
            m_pTable->ScrollToNewest();
        m_pPollPane->Refresh();
    }
    ShowStatus();
}

void CFrameWnd::ShowStatus()
{
    const linelog::CLineLog& log = m_feed.Log();
    const frames::ProtocolItem& item = frames::kProtocols[m_cboProtocol->currentIndex()];
    StatusFacts facts{log.Rules().gap, m_cboProtocol->currentIndex(), {}, log.Added(), log.Dropped(),
                      m_feed.ViewDropped()};
    if (item.protocol == linelog::EProtocol::kAutomatic)
        facts.held = HeldProtocol(log);
    facts.counts = m_feed.LineCounts();
    facts.bOverlap = m_feed.Poll().OverlapHeld();
    if (facts.bOverlap)
        facts.leadNs = m_feed.Poll().MedianLeadNs();
    if (facts == m_shownStatus)
        return;
    QString protocol = Text(item.text);
    if (!facts.held.isEmpty())
        protocol += QStringLiteral("（%1）").arg(facts.held);
    QString text = QStringLiteral("帧间隔 %1 ms（%2）    协议 %3    已记录 %4 帧，已丢弃 %5 帧")
                       .arg(double(facts.gap.ns) / 1e6, 0, 'f', 2)
                       .arg(Text(frames::GapSourceText(facts.gap.source)), protocol)
                       .arg(facts.added)
                       .arg(facts.dropped);
    if (facts.bOverlap)
        text += QStringLiteral("    ") + QString::fromStdString(frames::OverlapText(facts.leadNs));
    // Bytes the receive view lost while its queue was full; the log has them.
    if (facts.viewDropped > 0)
        text += QStringLiteral("    接收视图丢弃 %1 字节").arg(facts.viewDropped);
    m_pStatus->setText(text);
    if (!m_shownStatus || facts.counts != m_shownStatus->counts) {
        m_pCounts->setVisible(facts.counts.has_value());
        if (facts.counts)
            m_pCounts->setText(QString::fromStdString(frames::LineCountsText(*facts.counts)));
    }
    // The controls may report a change while the window is being made, before the pane is.
    if (!m_pPollPane)
        return;
    if (!m_shownStatus || facts.gap != m_shownStatus->gap)
        m_pPollPane->SetTimeLimit(QString::fromStdString(frames::TimeLimitText(facts.gap)));
    m_shownStatus = facts;
}

QString CFrameWnd::StatusText() const
{
    return m_pStatus->text();
}

QString CFrameWnd::CountsText() const
{
    return m_pCounts->isVisibleTo(this) ? m_pCounts->text() : QString();
}

void CFrameWnd::OnGapChanged(double ms)
{
    // 3.5 ms becomes 3,500,000 ns. The feed works out its rules at once, so ShowStatus already
    // finds the new gap.
    m_feed.SetUserGap(std::int64_t(ms * 1e6));
    ShowStatus();
}

void CFrameWnd::OnTerminatorChanged(int item)
{
    // Item 0 gives -1, no terminator, and item 1 gives CR. The status line does not mention the
    // terminator and needs no update.
    m_feed.SetTerminator(frames::kTerminatorBytes[item]);
}

void CFrameWnd::OnProtocolChanged(int item)
{
    m_feed.SetProtocol(frames::kProtocols[item].protocol);
    ShowStatus();
}

void CFrameWnd::hideEvent(QHideEvent* pEvent)
{
    // Closed, not only minimised: its export goes with it.
    if (!pEvent->spontaneous())
        CancelFileWrites(this);
    QWidget::hideEvent(pEvent);
}
