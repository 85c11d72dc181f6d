// The send side of the main window: the send action, continuous sending, the history of sent
// texts and the insertion of check values into the send text.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/AppTexts.h"
#include "app/TerminalDlg.h"
#include "app/pages/IntervalDlg.h"
#include "codec/CheckValue.h"
#include "framework/MessageBox.h"

namespace {

// Appending stops where the send buffer would no longer hold the text.
constexpr std::size_t kMaxAppendedText = codec::kSendBufSize - 1;

}  // namespace

unsigned char* CTerminalDlg::ParseSendText(int* pCount)
{
    return codec::ParseSendText(m_strSend, m_sendBuf, pCount);
}

void CTerminalDlg::OnSend()
{
    if (SendMustWait())
        return;
    m_bInSend = true;
    m_nRecvCount = 0;
    // An over-long text raises the framework's prompt; ticks that come meanwhile are dropped
    // (OnTimer), and continuous sending stops so that the prompt does not come back at once.
    if (!UpdateData(true) && IsContinuousSending())
        StopContinuousSend();
    int nCount = 0;
    if (ParseSendText(&nCount) != nullptr) {
        m_nRecvLen = 0;
        m_port.Write(m_sendBuf, static_cast<unsigned>(nCount));
        OnSentBeside();
        m_nSendCount = (m_nSendCount + 1) % kSendCountModulo;
        UpdateData(false);
        if (m_bShowSend) {
            std::copy(m_sendBuf, m_sendBuf + nCount, m_recvBuf + m_nRecvLen);
            m_nRecvLen += nCount;
        }
    }
    AddToHistory();
    // The echo shows at the next tick, and a reply may follow the send.
    WakeTicks();
    m_bInSend = false;
}

void CTerminalDlg::AddToHistory()
{
    if (controls::ComboFindStringExact(m_cboHistory, 0, m_strSend) < 0)
        controls::ComboAddString(m_cboHistory, m_strSend);
}

bool CTerminalDlg::IsContinuousSending() const
{
    return IsTimerRunning(kSendTimer);
}

void CTerminalDlg::OnContinuousSend()
{
    // The caption is the continuous-send state: anything but "连续发送" means running.
    if (controls::GetWindowText(m_btnContinuous) != texts::Gbk(texts::kContinuousSend)) {
        StopContinuousSend();
        return;
    }
    CIntervalDlg dlg(this);
    if (dlg.DoModal() == res::IDCANCEL)
        return;
    SetTimer(kSendTimer, static_cast<unsigned>(dlg.m_nInterval), true);
    controls::SetWindowText(m_btnContinuous, texts::Gbk(texts::kStopSending));
}

void CTerminalDlg::StopContinuousSend()
{
    KillTimer(kSendTimer);
    controls::SetWindowText(m_btnContinuous, texts::Gbk(texts::kContinuousSend));
}

void CTerminalDlg::OnChangeSendText()
{
    StopContinuousSend();
}

void CTerminalDlg::OnSelectHistory()
{
    const int nIndex = m_cboHistory->currentIndex();
    if (nIndex >= 0)
        controls::SetWindowText(m_editSend, controls::ComboGetLBText(m_cboHistory, nIndex));
}

void CTerminalDlg::OnAddCheckValue()
{
    // The caret and selection the user left decide where the value goes: an exchange that
    // fails on an over-long text selects all of it, and the value would replace the text.
    const unsigned nSel = controls::GetSel(m_editSend);
    if (!UpdateData(true))
        controls::SetSel(m_editSend, static_cast<int>(nSel & 0xFFFF), static_cast<int>(nSel >> 16));
    const auto nKind = static_cast<unsigned>(m_cboCheck->currentIndex());
    if (nKind >= codec::kCheckKindCount)
        return;
    const std::optional<std::string> text =
        codec::MakeCheckText(static_cast<int>(nKind), m_strSend, m_strValue);
    if (!text)
        return;
    if (nSel != 0) {
        controls::ReplaceSel(m_editSend, *text, true);
        return;
    }
    if (m_strSend.size() + text->size() > kMaxAppendedText) {
        AfxMessageBox(QString::fromUtf8("发送文本最长 %1 字节，无法再追加。").arg(kMaxAppendedText));
        return;
    }
    m_strSend += *text;
    controls::SetWindowText(m_editSend, m_strSend);
}
