/*
 * Builds a dialog from a resource template and runs it modally. The constructor creates the
 * controls and records them in m_items, which id lookup, tab order and data exchange then use.
 * DoModal calls OnInitDialog to show the members, runs the event loop and stops the timers; OK,
 * Cancel, Enter, Esc and the close button end up in the virtual OnOK or OnCancel, and EndDialog
 * finishes the run. Timers, notifications and size changes reach the derived class through
 * OnTimer, the connected handlers and OnSize.
 */
#include "framework/Dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>

#include "framework/CodePage.h"
#include "framework/ControlFactory.h"
#include "framework/ExactTimer.h"
#include "framework/MultiLineEdit.h"
#include "framework/WriteAside.h"

CDialog::CDialog(int templateId, QWidget* pParent) : CDialog(res::FindTemplate(templateId), pParent) {}

CDialog::CDialog(const res::DialogTemplate* pTemplate, QWidget* pParent) : QDialog(pParent)
{
    // Without a template m_bBuilt stays false, and DoModal returns -1 without showing anything.
    if (pTemplate)
        Build(*pTemplate);
}

void CDialog::Build(const res::DialogTemplate& tmpl)
{
    if (tmpl.resizable) {
        // setWindowFlags replaces the whole set, so the title, system menu and close button have
        // to be named along with the minimise and maximise buttons.
        setWindowFlags((parentWidget() ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    }
    setWindowTitle(QString::fromUtf8(tmpl.caption));
    const QFont font = DialogFont(tmpl.fontName, tmpl.fontPointSize);
    setFont(font);
    // The base units must be known before the loop below, which converts each control's rectangle
    // with them.
    m_base = BaseUnitsOf(font);
    for (const res::Control& control : tmpl.controls) {
        QWidget* pWidget = CreateControl(control, DialogUnitsToPixels(control.rect), this);
        if (pWidget)
            m_items.push_back({control.id, control.kind, pWidget, (control.style & res::kTabStop) != 0});
    }
    LinkControls();
    FillCombos(tmpl);
    // Recorded before the window is resized, so that resizeEvent takes the template's size as
    // known and does not call OnSize for it.
    m_sizeReported = DialogUnitsToPixels({0, 0, tmpl.rect.w, tmpl.rect.h}).size();
    if (tmpl.resizable)
        resize(m_sizeReported);
    else
        setFixedSize(m_sizeReported);
    m_bBuilt = true;
}

// Tab order, label mnemonics and the framework's own buttons.
void CDialog::LinkControls()
{
    // The tab chain follows the template's order and leaves out widgets that take no focus. For
    // label, edit, button, the label's buddy is the edit, and the chain runs from edit to button.
    QWidget* pPrevious = nullptr;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QWidget* pWidget = m_items[i].pWidget;
        if (pWidget->focusPolicy() != Qt::NoFocus) {
            if (pPrevious)
                setTabOrder(pPrevious, pWidget);
            pPrevious = pWidget;
        } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
            // A label's mnemonic moves the focus to the next control that can take it.
            for (std::size_t j = i + 1; j < m_items.size(); ++j) {
                if (m_items[j].pWidget->focusPolicy() != Qt::NoFocus) {
                    pLabel->setBuddy(m_items[j].pWidget);
                    break;
                }
            }
        }
        // A group box goes to the bottom of the stack, or it would cover the siblings created
        // before it.
        if (m_items[i].kind == res::Kind::GroupBox)
            pWidget->lower();
    }
    if (auto* pOk = qobject_cast<QAbstractButton*>(GetDlgItem(res::IDOK)))
        connect(pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    if (auto* pCancel = qobject_cast<QAbstractButton*>(GetDlgItem(res::IDCANCEL)))
        connect(pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

void CDialog::FillCombos(const res::DialogTemplate& tmpl)
{
    // The entries are in place before OnInitDialog runs; with an empty list DDX_CBIndex would find
    // its index out of range and select nothing.
    for (const res::ComboInit& init : tmpl.comboInit) {
        auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(init.id));
        if (!pCombo)
            continue;
        for (const char* entry : init.entries)
            controls::ComboAddText(pCombo, QString::fromUtf8(entry));
    }
}

int CDialog::DoModal()
{
    if (!m_bBuilt)
        return -1;
    // Cleared on each run, because OnInitDialog may call EndDialog. The loop is then skipped and
    // that result returned, since exec would show the dialog regardless of an earlier done.
    m_bEnded = false;
    if (OnInitDialog())
        GotoFirstTabStop();
    const int nResult = m_bEnded ? m_nResult : exec();
    StopTimers();
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_bEnded = true;
    m_nResult = nResult;
    // A file this window is writing is not left to finish behind it.
    CancelFileWrites(this);
    done(nResult);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    // When ids repeat, the first control in template order is found.
    for (const Item& item : m_items) {
        if (item.id == id)
            return item.pWidget;
    }
    return nullptr;
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // A failed exchange leaves the dialog open, with the focus where Fail put it.
    if (UpdateData(true))
        EndDialog(res::IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(res::IDCANCEL);
}

void CDialog::OnTimer(int) {}

void CDialog::OnSize(int, int, int) {}

void CDialog::SetTimer(int nIDEvent, unsigned nElapse, bool bPrecise)
{
    const int nIntervalMs = ClampTimerInterval(nElapse);
    if (bPrecise) {
        // An id lives in one of the two maps only, so switching precision removes the timer of the
        // other kind. The lookup may insert a null entry, which the erase takes out again;
        // KillTimer and StopTimers dereference what they find without a test.
        delete m_timers[nIDEvent];
        m_timers.erase(nIDEvent);
        CExactTimer*& pExact = m_exactTimers[nIDEvent];
        if (!pExact)
            pExact = new CExactTimer(this, [this, nIDEvent] { OnTimer(nIDEvent); });
        pExact->Start(nIntervalMs);
        return;
    }
    delete m_exactTimers[nIDEvent];
    m_exactTimers.erase(nIDEvent);
    QTimer*& pTimer = m_timers[nIDEvent];
    if (!pTimer) {
        pTimer = new QTimer(this);
        pTimer->setTimerType(Qt::CoarseTimer);
        connect(pTimer, &QTimer::timeout, this, [this, nIDEvent] { OnTimer(nIDEvent); });
    }
    // Starting a running timer restarts it with the new interval, so setting the same id again
    // never yields two.
    pTimer->start(nIntervalMs);
}

void CDialog::KillTimer(int nIDEvent)
{
    // Stopped but kept, so a later SetTimer with the same kind reuses the object. An entry in a
    // map therefore does not mean a running timer, and IsTimerRunning asks the timer itself.
    if (const auto it = m_timers.find(nIDEvent); it != m_timers.end())
        it->second->stop();
    if (const auto it = m_exactTimers.find(nIDEvent); it != m_exactTimers.end())
        it->second->Stop();
}

bool CDialog::IsTimerRunning(int nIDEvent) const
{
    if (const auto it = m_timers.find(nIDEvent); it != m_timers.end())
        return it->second->isActive();
    const auto it = m_exactTimers.find(nIDEvent);
    return it != m_exactTimers.end() && it->second->IsActive();
}

void CDialog::StopTimers()
{
    for (const auto& [id, pTimer] : m_timers)
        pTimer->stop();
    for (const auto& [id, pExact] : m_exactTimers)
        pExact->Stop();
}

std::string CDialog::GetWindowText() const
{
    return ToCodePage(windowTitle());
}

void CDialog::SetWindowText(const std::string& text)
{
    setWindowTitle(FromCodePage(text));
}

bool CDialog::ConnectNotify(Notify code, int id, std::function<void()> handler)
{
    QWidget* pControl = GetDlgItem(id);
    // The wrapper drops the signals' arguments (a checked state, a text, an index), as handlers
    // take none.
    const auto call = [handler = std::move(handler)] { handler(); };
    switch (code) {
    case Notify::Clicked:
        if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
            return bool(connect(pButton, &QAbstractButton::clicked, this, call));
        break;
    case Notify::EditChange:
        if (auto* pEdit = qobject_cast<CMultiLineEdit*>(pControl))
            return bool(connect(pEdit, &CMultiLineEdit::EditChanged, this, call));
        // textChanged also fires when the program sets the text, so showing the members can call
        // this handler.
        if (auto* pLine = qobject_cast<QLineEdit*>(pControl))
            return bool(connect(pLine, &QLineEdit::textChanged, this, call));
        break;
    case Notify::SelEndOk:
        // activated comes from the user's choice alone; setting the index from DDX_CBIndex does
        // not call the handler.
        if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
            return bool(connect(pCombo, &QComboBox::activated, this, call));
        break;
    }
    // Reached for an unknown id or a control of a kind that does not send this notification.
    return false;
}

QRect CDialog::DialogUnitsToPixels(const res::Rect& r) const
{
    // The `::` selects the free function; without it the name would find this member.
    return ::DialogUnitsToPixels(r, m_base);
}

void CDialog::GotoFirstTabStop()
{
    for (const Item& item : m_items) {
        // isHidden, not isVisible: this runs before the dialog is shown, when none of its controls
        // is visible yet.
        if (item.bTabStop && item.pWidget->isEnabled() && !item.pWidget->isHidden()) {
            item.pWidget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    // Esc and the close button arrive here, so an OnCancel override that does not call EndDialog
    // keeps the dialog open.
    OnCancel();
}

void CDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // A page inside a property sheet leaves Enter and Esc to the sheet.
    if (!isWindow()) {
        // An ignored key event goes on to the parent widget.
        pEvent->ignore();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // Built at 400 by 300, a first event of that size ends here; one of 500 by 300 calls OnSize.
    if (pEvent->size() == m_sizeReported)
        return;
    m_sizeReported = pEvent->size();
    OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, width(), height());
}
