#pragma once
// A property sheet: pages as tabs in the order added, and the buttons OK, Cancel, Apply
// (never enabled: no page reports a change) and Help. A page runs its exchange when it is
// left and when OK is pressed; a failing exchange keeps the sheet open on that page.
#include <functional>
#include <vector>

#include <QPointer>

#include "framework/Dialog.h"

class QPushButton;
class QTabWidget;

class CPropertyPage : public CDialog {
    Q_OBJECT
public:
    explicit CPropertyPage(int templateId);
    explicit CPropertyPage(const res::DialogTemplate* pTemplate);

    // Base: takes the values (UpdateData(true)); false keeps the page active.
    virtual bool OnKillActive();
    // Run for every page that was shown when the sheet is confirmed. Base: nothing.
    void OnOK() override;
    // A page does not end the sheet. Base: nothing.
    void OnCancel() override;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(QWidget* pParent = nullptr);
    ~CPropertySheet() override;

    // Not owned: the page is given back to its owner when the sheet goes.
    void AddPage(CPropertyPage* pPage);
    // Opens on the first page; IDOK or IDCANCEL, -1 without pages.
    int DoModal();
    // The Help button calls it; without a handler the button is disabled.
    void SetHelpHandler(std::function<void()> onHelp);

    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (its exchange must succeed) and shows page `nPage`.
    bool SetActivePage(int nPage);

protected:
    void accept() override;
    void reject() override;

private:
    void DropGonePages();
    void Activate(int nPage);
    void OnTabChanged(int nPage);
    void ShowTab(int nPage);

    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pHelp = nullptr;
    std::vector<QPointer<CPropertyPage>> m_pages;
    std::vector<bool> m_shown;
    std::function<void()> m_onHelp;
    int m_nActive = -1;
};
