/*
 * Runs a tap in a window: the user picks two ports, a rate and the master's side, and the frames
 * appear in an embedded frame window. OnStart builds the ports and the link, sets up the feed and
 * starts three timers, for taking reads, redrawing and looking for lost sides. OnStop takes the
 * last reads, then ends the timers, the link and the ports. m_link is set only while a tap is
 * being opened or runs; OnStop, Intake and OnWatch return at once without it.
 */
#include "app/tap/TapWnd.h"

#include <charconv>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/frames/FrameWnd.h"
#include "app/ports/OpenFailure.h"
#include "devices/ComNumbers.h"
#include "serial/LineClock.h"

namespace {

using serial::ETapSide;

constexpr int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// The preselected index counts from 0, so 1 shows COM2.
QComboBox* PortCombo(int nCurrent)
{
    auto* pCombo = new QComboBox;
    pCombo->setEditable(true);  // a device path may be typed in
    for (int i = 1; i <= devices::kComCount; ++i) pCombo->addItem(QStringLiteral("COM%1").arg(i));
    pCombo->setCurrentIndex(nCurrent);
    return pCombo;
}

// The index of "COMn", none for anything else.
std::optional<int> ComIndex(const std::string& text)
{
    // "COM3" gives 2; "COM", "COM0" and "COM3x" give none, and PathOf then takes the text as a
    // device path.
    if (!text.starts_with("COM")) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data() + 3, text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1) return std::nullopt;
    return number - 1;
}

}  // namespace

CTapWnd::CTapWnd(std::function<std::string(int)> devicePath, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_fnDevicePath(std::move(devicePath))
{
    setWindowTitle(QString::fromUtf8("监听"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(MakeControls());
    m_pFrameWnd = new CFrameWnd(m_feed.Feed(), this);
    // Qt::Widget clears the window flag, so the frame window is laid out in here as a child and
    // does not open on its own.
    m_pFrameWnd->setWindowFlags(Qt::Widget);
    pLayout->addWidget(m_pFrameWnd, 1);
    m_pIntake = new QTimer(this);
    connect(m_pIntake, &QTimer::timeout, this, [this] { Intake(); });
    m_pRefresh = new QTimer(this);
    connect(m_pRefresh, &QTimer::timeout, this, [this] {
        // Only the drawing rests while the window is hidden; Intake still moves the reads into the
        // feed.
        if (isVisible()) m_pFrameWnd->Refresh();
    });
    m_pWatch = new QTimer(this);
    connect(m_pWatch, &QTimer::timeout, this, [this] { OnWatch(); });
    ShowState();
    resize(900, 600);
}

CTapWnd::~CTapWnd()
{
    // Done here, while the feed and the frame window still exist, since OnStop uses both.
    OnStop();
}

QWidget* CTapWnd::MakeControls()
{
    auto* pControls = new QWidget;
    auto* pRow = new QHBoxLayout(pControls);
    m_cboA = PortCombo(0);
    m_cboB = PortCombo(1);
    m_cboBaud = new QComboBox;
    m_cboBaud->setEditable(true);
    for (const int rate : kRates) m_cboBaud->addItem(QString::number(rate));
    m_cboBaud->setCurrentText(QStringLiteral("9600"));
    m_cboMaster = new QComboBox;
    m_cboMaster->addItems({QStringLiteral("A"), QStringLiteral("B")});
    m_btnStart = new QPushButton(QString::fromUtf8("开始"));
    connect(m_btnStart, &QPushButton::clicked, this, [this] { IsRunning() ? OnStop() : OnStart(); });
    m_pState = new QLabel;
    // The first entry fixes the type of the list as pairs of text and QWidget pointer, hence its
    // cast; the other entries convert to it.
    for (auto [text, pWidget] : {std::pair{"A口:", static_cast<QWidget*>(m_cboA)}, {"B口:", m_cboB},
                                 {"波特率:", m_cboBaud}, {"主站:", m_cboMaster}}) {
        pRow->addWidget(new QLabel(QString::fromUtf8(text)));
        pRow->addWidget(pWidget);
    }
    pRow->addWidget(m_btnStart);
    pRow->addWidget(m_pState, 1);
    return pControls;
}

std::string CTapWnd::PathOf(const QComboBox* pCombo) const
{
    const std::string text = pCombo->currentText().trimmed().toStdString();
    const std::optional<int> index = ComIndex(text);
    return index ? m_fnDevicePath(*index) : text;
}

void CTapWnd::OnStart()
{
    // A running tap must end first, as its link works on the ports that are replaced below.
    OnStop();
    const int baud = m_cboBaud->currentText().toInt();
    m_pA = std::make_unique<CSerialPort>([path = PathOf(m_cboA)](int) { return path; });
    m_pB = std::make_unique<CSerialPort>([path = PathOf(m_cboB)](int) { return path; });
    // A rate that is not a positive number falls back to 9600; toInt gives 0 for text it cannot
    // read.
    for (CSerialPort* pPort : {m_pA.get(), m_pB.get()}) pPort->m_nBaudRate = baud > 0 ? baud : 9600;
    m_link = std::make_unique<serial::CLineTap>(*m_pA, *m_pB);
    m_feed.SetMaster(m_cboMaster->currentIndex() == 1 ? ETapSide::kB : ETapSide::kA);
    m_feed.Feed().SetLine(frames::LineFormatOf(m_pA->m_nBaudRate, 8, 0, 0), 0);
    if (const std::optional<ETapSide> failed = m_link->Open()) {
        const CSerialPort& port = m_link->Port(*failed);
        // The text is made before the resets, because the port it describes is destroyed by them.
        m_strRefusal = QString::fromUtf8(*failed == ETapSide::kA ? "A口：" : "B口：") + OpenFailureText(port);
        m_link.reset();
        m_pA.reset();
        m_pB.reset();
        ShowState();
        return;
    }
    m_strRefusal.clear();
    m_pIntake->start(kIntakeMs);
    m_pRefresh->start(CFrameWnd::kRefreshMs);
    m_pWatch->start(kWatchMs);
    ShowState();
}

void CTapWnd::OnStop()
{
    if (!m_link) return;
    // Reads still held by the link would be lost with it, so they are taken first, and a last
    // refresh shows them before its timer stops.
    Intake();
    m_pFrameWnd->Refresh();
    m_pIntake->stop();
    m_pRefresh->stop();
    m_pWatch->stop();
    // The link goes before the ports it refers to.
    m_link.reset();
    m_pA.reset();
    m_pB.reset();
    ShowState();
}

void CTapWnd::Intake()
{
    if (!m_link) return;
    m_feed.Take(*m_link);
    m_feed.Feed().Flush(serial::StampNow().monoNs);
}

void CTapWnd::OnWatch()
{
    if (!m_link) return;
    m_link->Watch();
    ShowState();
}

QString CTapWnd::StatusText() const
{
    // After a failed start the refusal stays in view until a start succeeds.
    if (!m_link) return m_strRefusal.isEmpty() ? QString::fromUtf8("未开始") : m_strRefusal;
    QString text;
    if (m_link->IsForwarding()) {
        text = QString::fromUtf8("转发中");
    } else {
        // With both sides lost, A is the one named.
        const bool bLostA = !m_link->IsUp(ETapSide::kA);
        text = QString::fromUtf8(bLostA ? "A口丢失，两个方向都已停止转发" : "B口丢失，两个方向都已停止转发");
    }
    const std::uint64_t lostAB = m_link->Forward(ETapSide::kA).Lost();
    const std::uint64_t lostBA = m_link->Forward(ETapSide::kB).Lost();
    if (lostAB + lostBA > 0)
        text += QString::fromUtf8("；未能转发：A→B %1 字节，B→A %2 字节").arg(lostAB).arg(lostBA);
    return text;
}

void CTapWnd::ShowState()
{
    m_pState->setText(StatusText());
    m_btnStart->setText(QString::fromUtf8(IsRunning() ? "停止" : "开始"));
    // The choices are locked during a run, because OnStart alone reads them and a change would not
    // reach the running tap.
    for (QComboBox* pCombo : {m_cboA, m_cboB, m_cboBaud, m_cboMaster}) pCombo->setEnabled(!IsRunning());
}
