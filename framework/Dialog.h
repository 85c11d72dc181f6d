#pragma once
// A dialog built from a template: its controls made by id, in tab order, with mnemonics,
// default button, Esc and the close box as Cancel; data exchange, timers by id, and a
// message table that routes control notifications to handlers.
#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <QDialog>

#include "framework/Controls.h"
#include "framework/DataExchange.h"
#include "framework/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/Template.h"

class QTimer;
class CExactTimer;

// The notifications a message table routes: a button's click, a change of an edit's text by
// the user (or a replacement of its selection), the choice of a combo box entry by the user.
enum class Notify { Clicked, EditChange, SelEndOk };

template <class D>
struct MessageEntry {
    Notify code;
    int id;
    void (D::*handler)();
};

// A timer's period as the platform takes it: below 10 ms counts 10, above 2^31-1 (a negative
// number read as unsigned) counts 2^31-1.
constexpr int ClampTimerInterval(unsigned nElapse)
{
    constexpr unsigned kMinimum = 10;
    constexpr unsigned kMaximum = 0x7FFFFFFF;
    return int(nElapse < kMinimum ? kMinimum : (nElapse > kMaximum ? kMaximum : nElapse));
}

class CDialog : public QDialog {
    Q_OBJECT
public:
    // The template of that id (res::FindTemplate); DoModal gives -1 when there is none.
    explicit CDialog(int templateId, QWidget* pParent = nullptr);
    explicit CDialog(const res::DialogTemplate* pTemplate, QWidget* pParent = nullptr);

    // The kinds of OnSize.
    enum { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

    // OnInitDialog, then the modal loop; IDOK, IDCANCEL (or what EndDialog was given), or -1.
    // The timers end with the modal run.
    int DoModal();
    void EndDialog(int nResult);
    // nullptr for an unknown id.
    QWidget* GetDlgItem(int id) const;
    // False when a binding failed; the bindings after it did not run.
    bool UpdateData(bool bSaveAndValidate = true);

    virtual void DoDataExchange(CDataExchange* pDX);
    // Base: shows the members (UpdateData(false)); true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Base: takes the values (UpdateData(true)) and ends with IDOK when that succeeds.
    virtual void OnOK();
    // Base: ends with IDCANCEL. Esc and the close box come here.
    virtual void OnCancel();
    virtual void OnTimer(int nIDEvent);
    // After the widget's own resize, whenever the client size changes; cx, cy in px.
    virtual void OnSize(int nType, int cx, int cy);

    // Replaces a timer of that id. Ticks never pile up: at most one is pending. A coarse timer
    // may be a few per cent late; a precise one keeps to the millisecond.
    void SetTimer(int nIDEvent, unsigned nElapse, bool bPrecise = false);
    void KillTimer(int nIDEvent);
    bool IsTimerRunning(int nIDEvent) const;

    // The caption, in the code page.
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);

    // Connects every entry to its control's signal; false when an entry names no control of
    // the kind its notification needs (that entry is left out).
    template <class D>
    bool ConnectMessageMap(std::span<const MessageEntry<D>> entries);
    template <class D, std::size_t N>
    bool ConnectMessageMap(const MessageEntry<D> (&entries)[N])
    {
        return ConnectMessageMap<D>(std::span<const MessageEntry<D>>(entries));
    }
    bool ConnectNotify(Notify code, int id, std::function<void()> handler);

    QRect DialogUnitsToPixels(const res::Rect& r) const;
    BaseUnits GetBaseUnits() const { return m_base; }
    // The first control with a tab stop that is enabled and not hidden.
    void GotoFirstTabStop();

protected:
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    struct Item {
        int id;
        res::Kind kind;
        QWidget* pWidget;
        bool bTabStop;
    };

    void Build(const res::DialogTemplate& tmpl);
    void LinkControls();
    void FillCombos(const res::DialogTemplate& tmpl);
    void StopTimers();

    std::vector<Item> m_items;
    // A timer id is in one of the two, by the kind it was last set as.
    std::map<int, QTimer*> m_timers;
    std::map<int, CExactTimer*> m_exactTimers;
    BaseUnits m_base;
    bool m_bBuilt = false;
    bool m_bEnded = false;
    int m_nResult = 0;
    QSize m_sizeReported;
};

template <class D>
bool CDialog::ConnectMessageMap(std::span<const MessageEntry<D>> entries)
{
    D* pSelf = static_cast<D*>(this);
    bool bAll = true;
    for (const MessageEntry<D>& entry : entries) {
        const auto handler = entry.handler;
        bAll = ConnectNotify(entry.code, entry.id, [pSelf, handler] { (pSelf->*handler)(); }) && bAll;
    }
    return bAll;
}
