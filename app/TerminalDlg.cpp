#include "app/TerminalDlg.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>

#include "app/AppTexts.h"
#include "app/PortWatch.h"
#include "app/RecvView.h"
#include "app/frames/FrameWnd.h"
#include "devices/OpenReason.h"
#include "framework/ControlFactory.h"
#include "framework/ReportList.h"
#include "res/CheckKinds.h"
#include "res/ResourceIds.h"

using namespace res;

namespace {

const MessageEntry<CTerminalDlg> kMessageMap[] = {
    {Notify::Clicked, ID_COM_SETUP, &CTerminalDlg::OnComSetup},
    {Notify::Clicked, IDC_SEND, &CTerminalDlg::OnSend},
    {Notify::Clicked, IDC_PAUSE, &CTerminalDlg::OnPause},
    {Notify::Clicked, IDC_CONTINUE, &CTerminalDlg::OnContinue},
    {Notify::Clicked, IDC_CONTINUOUS, &CTerminalDlg::OnContinuousSend},
    {Notify::EditChange, IDC_EDIT_SEND, &CTerminalDlg::OnChangeSendText},
    {Notify::Clicked, IDC_ADD_CHECK, &CTerminalDlg::OnAddCheckValue},
    {Notify::Clicked, IDC_SAVE, &CTerminalDlg::OnSave},
    {Notify::Clicked, IDC_CLEAR, &CTerminalDlg::OnClear},
    {Notify::SelEndOk, IDC_HISTORY, &CTerminalDlg::OnSelectHistory},
};

// The buttons that keep to the right edge, in the order they are moved.
constexpr int kRightButtons[] = {ID_COM_SETUP, IDC_SEND,  IDC_CONTINUOUS, IDC_PAUSE,
                                 IDC_CONTINUE, IDC_ADD_CHECK, IDC_SAVE, IDC_CLEAR};

// The buttons below the template's, one gap apart from "清除(&R)" down, each opening a window.
// Not part of the template, so that its controls stay as they are: the same kind and width as
// the buttons above them, and as high as "添加&A", 12, so that all five fit in its height.
struct CAddedButton {
    Control control;
    QPushButton* CTerminalDlg::*pButton;
    void (CTerminalDlg::*onClick)();
};

const CAddedButton kAddedButtons[] = {
    {{-1, Kind::Button, kTabStop, "帧(&F)", {281, 136, 39, 12}}, &CTerminalDlg::m_btnFrames, &CTerminalDlg::OnFrames},
    {{-1, Kind::Button, kTabStop, "设备…", {281, 150, 39, 12}}, &CTerminalDlg::m_btnDevices, &CTerminalDlg::OnDevices},
    {{-1, Kind::Button, kTabStop, "查找…", {281, 164, 39, 12}}, &CTerminalDlg::m_btnFinder, &CTerminalDlg::OnFinder},
    {{-1, Kind::Button, kTabStop, "轮询表…", {281, 178, 39, 12}}, &CTerminalDlg::m_btnScan, &CTerminalDlg::OnScan},
    {{-1, Kind::Button, kTabStop, "监听…", {281, 192, 39, 12}}, &CTerminalDlg::m_btnTap, &CTerminalDlg::OnTap},
};

}  // namespace

// The icon is compiled into this library; a static library's resources must be registered.
static void InitIconResource()
{
    Q_INIT_RESOURCE(icon);
}

CTerminalDlg::CTerminalDlg(std::function<std::string(int)> devicePath, QWidget* pParent)
    : CDialog(IDD_TERMINAL_DIALOG, pParent), m_port(devicePath), m_devicePath(std::move(devicePath))
{
    InitIconResource();
    setWindowIcon(QIcon(QStringLiteral(":/icons/parvolin.svg")));
    ConnectMessageMap<CTerminalDlg>(kMessageMap);
    m_pEarlyTick = std::make_unique<QTimer>();
    m_pEarlyTick->setSingleShot(true);
    m_paceClock.start();
    connect(m_pEarlyTick.get(), &QTimer::timeout, this, [this] { ReceiveTick(); });
    AddButtons();
    StartLineTick();
    ChooseDeviceTuning();
    m_port.SetHeldElsewhere(devices::IsHeldElsewhere);
    m_pPortWatch = new CPortWatch(
        m_port,
        [this](CPortWatch::EChange change) {
            if (change == CPortWatch::EChange::kLost)
                OnPortLost();
            else
                OnPortReopened();
        },
        this);
    if (m_port.WakeFd() >= 0) {
        m_pLineWake = std::make_unique<QSocketNotifier>(m_port.WakeFd(), QSocketNotifier::Read);
        connect(m_pLineWake.get(), &QSocketNotifier::activated, this, &CTerminalDlg::OnLineWake);
    }
}

void CTerminalDlg::AddButtons()
{
    for (const CAddedButton& added : kAddedButtons) {
        auto* pButton = static_cast<QPushButton*>(
            CreateControl(added.control, DialogUnitsToPixels(added.control.rect), this));
        connect(pButton, &QPushButton::clicked, this, added.onClick);
        this->*added.pButton = pButton;
    }
}

void CTerminalDlg::ShowInFront(QWidget* pWnd)
{
    pWnd->show();
    pWnd->raise();
    pWnd->activateWindow();
}

// The frame window shows the feed, a member: it goes first.
CTerminalDlg::~CTerminalDlg()
{
    delete m_pFrameWnd;
}

void CTerminalDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHANNEL, m_cboChannel);
    DDX_Control(pDX, IDC_RECV_COUNT, m_editRecvCount);
    DDX_Control(pDX, IDC_HISTORY, m_cboHistory);
    DDX_Control(pDX, IDC_EDIT_SEND, m_editSend);
    DDX_Control(pDX, IDC_CHECK_KIND, m_cboCheck);
    DDX_Control(pDX, IDC_LIST_RECV, m_listRecv);
    DDX_Control(pDX, IDC_CONTINUOUS, m_btnContinuous);
    DDX_Control(pDX, IDC_CONTINUE, m_btnContinue);
    DDX_Control(pDX, IDC_PAUSE, m_btnPause);
    DDX_Text(pDX, IDC_EDIT_SEND, m_strSend);
    DDV_MaxChars(pDX, m_strSend, kMaxSendChars);
    DDX_Text(pDX, IDC_SEND_COUNT, m_nSendCount);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDX_Check(pDX, IDC_SHOW_SEND, m_bShowSend);
}

bool CTerminalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The running view takes its bytes: beyond its queue they wait in the driver, not dropped.
    m_port.HoldForRead(true);
    OnComSetup();
    SetTimer(kRecvTimer, kRecvPeriodMs);
    m_btnContinue->setEnabled(false);
    m_rows.m_nAddress = 0;
    InsertColumns();
    for (const char* kind : kCheckKindTexts)
        m_cboCheck->addItem(QString::fromUtf8(kind));
    m_cboCheck->setCurrentIndex(-1);
    m_bInitDone = true;
    WidenToShowColumns();
    m_cboChannel->setCurrentIndex(0);
    OpenScanListAtStart();
    return true;
}

// The template's width shows the data column only; where the screen has room the window opens
// as wide as the three columns need beside a vertical scroll bar, laid out by OnSize as any
// resize is. A narrower screen, or a window already wide enough, keeps its size.
void CTerminalDlg::WidenToShowColumns()
{
    const int nListWidth = m_listRecv->header()->length() + 2 * m_listRecv->frameWidth()
                           + m_listRecv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_listRecv);
    // OnSize gives the list the client width less twice its left edge and a button's width.
    const int nWanted = nListWidth + 2 * m_listRecv->x() + GetDlgItem(IDC_CLEAR)->width();
    const int nFrame = frameGeometry().width() - width();
    if (nWanted > width() && nWanted + nFrame <= screen()->availableGeometry().width())
        resize(nWanted, height());
}

void CTerminalDlg::InsertColumns()
{
    using namespace texts;
    // Each column is as wide as its sample in the font it shows, so a full row is never cut.
    m_listRecv->SetFixedPitchColumns({codec::kColAddress, codec::kColHex, codec::kColChars});
    const struct {
        const char* heading;
        const char* sample;
    } kColumns[] = {{kColAddress, kSampleAddress}, {kColData, kSampleData}, {kColChars, kSampleChars}};
    for (int nCol = 0; nCol < 3; ++nCol) {
        const std::string sample = Gbk(kColumns[nCol].sample);
        m_listRecv->InsertColumn(nCol, Gbk(kColumns[nCol].heading),
                                 m_listRecv->GetStringWidth(sample, nCol));
    }
    m_pRecvView = std::make_unique<CRecvView>(*m_listRecv);
    m_listRecv->DrawWith(m_editRecvCount);
}

void CTerminalDlg::OnTimer(int nIDEvent)
{
    if (nIDEvent == kRecvTimer)
        ReceiveTick();
    else if (nIDEvent == kSendTimer && !m_bInSend)
        OnSend();
    CDialog::OnTimer(nIDEvent);
}

void CTerminalDlg::OnSize(int nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_bInitDone)
        return;
    int nButtonWidth = 0;
    for (int id : kRightButtons) {
        QWidget* pButton = GetDlgItem(id);
        const QRect r = pButton->geometry();
        pButton->move(cx - 1 - r.width(), r.top());
        pButton->raise();
        nButtonWidth = r.width();
    }
    // The added buttons go with the template's buttons above them.
    for (const CAddedButton& added : kAddedButtons) {
        QPushButton* pButton = this->*added.pButton;
        pButton->move(cx - 1 - pButton->width(), pButton->y());
        pButton->raise();
    }
    for (int id : {IDC_EDIT_SEND, IDC_LIST_RECV, IDC_HISTORY}) {
        QWidget* pControl = GetDlgItem(id);
        const QRect r = pControl->geometry();
        const int nWidth = cx - 2 * r.left() - nButtonWidth;
        const int nHeight = cy - r.top() - r.left();
        if (id == IDC_LIST_RECV)
            pControl->resize(nWidth, nHeight);
        else
            pControl->resize(nWidth, r.height());
        if (id == IDC_HISTORY)
            FitDropDownList(m_cboHistory, nHeight);
        pControl->raise();
    }
}

// A combo's height in the layout is that of the box with its list: the box keeps its own
// height and the list may show as many items as reach down to that bottom.
void CTerminalDlg::FitDropDownList(QComboBox* pCombo, int nHeight)
{
    const int nItemHeight = pCombo->fontMetrics().height() + 4;
    pCombo->setMaxVisibleItems(std::max(1, (nHeight - pCombo->height()) / nItemHeight));
}
