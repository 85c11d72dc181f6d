/*
 * Runs a set of pages as tabs of one modal dialog, with at most one page active. DoModal activates
 * the first page; from then on a tab click goes through OnTabChanged to SetActivePage, which asks
 * the active page's OnKillActive before Activate shows the next. accept asks the same of the
 * active page, then calls OnOK on the pages that have been shown. m_pages and m_shown run in
 * parallel by index, so both must change together.
 */
#include "framework/PropertySheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

CPropertyPage::CPropertyPage(const res::DialogTemplate* pTemplate) : CDialog(pTemplate) {}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

// Does nothing by itself: the sheet, not the page, ends the dialog.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

CPropertySheet::CPropertySheet(QWidget* pParent) : QDialog(pParent), m_pTabs(new QTabWidget(this))
{
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pApply = new QPushButton(QStringLiteral("Apply"), this);
    m_pHelp = new QPushButton(QStringLiteral("Help"), this);
    m_pOk->setDefault(true);
    m_pApply->setEnabled(false);
    m_pHelp->setEnabled(false);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    for (QPushButton* pButton : {m_pOk, m_pCancel, m_pApply, m_pHelp})
        pButtons->addWidget(pButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabs);
    pLayout->addLayout(pButtons);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_pOk, &QPushButton::clicked, this, &CPropertySheet::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CPropertySheet::reject);
    connect(m_pHelp, &QPushButton::clicked, this, [this] {
        if (m_onHelp)
            m_onHelp();
    });
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to their owner. Left under the tabs, they would be deleted with the sheet's
    // children after this body.
    for (const QPointer<CPropertyPage>& pPage : m_pages) {
        if (pPage)
            pPage->setParent(nullptr);
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (m_pages.empty()) {
        // The sheet speaks in its pages' font; its buttons have the platform's 50 by 14 units.
        setFont(pPage->font());
        const QSize button = pPage->DialogUnitsToPixels({0, 0, 50, 14}).size();
        for (QPushButton* pButton : {m_pOk, m_pCancel, m_pApply, m_pHelp})
            pButton->setFixedSize(button);
    }
    // The first tab added becomes current by itself; that must not pass for a click by the user.
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->addTab(pPage, pPage->windowTitle());
    m_pages.emplace_back(pPage);
    m_shown.push_back(false);
}

int CPropertySheet::DoModal()
{
    DropGonePages();
    if (m_pages.empty())
        return -1;
    Activate(0);
    return exec();
}

// A page its owner has destroyed has left its tab already; it leaves the sheet too.
void CPropertySheet::DropGonePages()
{
    // Backwards, so that erasing an entry does not shift those still to be checked.
    for (std::size_t i = m_pages.size(); i-- > 0;) {
        if (!m_pages[i]) {
            m_pages.erase(m_pages.begin() + std::ptrdiff_t(i));
            m_shown.erase(m_shown.begin() + std::ptrdiff_t(i));
        }
    }
}

void CPropertySheet::SetHelpHandler(std::function<void()> onHelp)
{
    m_onHelp = std::move(onHelp);
    m_pHelp->setEnabled(bool(m_onHelp));
}

bool CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= int(m_pages.size()))
        return false;
    if (nPage == m_nActive)
        return true;
    if (m_nActive >= 0 && !m_pages[std::size_t(m_nActive)]->OnKillActive())
        return false;
    Activate(nPage);
    return true;
}

// Shows the page; the first time, its controls are initialised as a dialog's are.
void CPropertySheet::Activate(int nPage)
{
    m_nActive = nPage;
    ShowTab(nPage);
    CPropertyPage* pPage = m_pages[std::size_t(nPage)];
    if (!m_shown[std::size_t(nPage)]) {
        // Set before OnInitDialog, so that a page switch made from there cannot initialise the
        // page twice.
        m_shown[std::size_t(nPage)] = true;
        if (pPage->OnInitDialog())
            pPage->GotoFirstTabStop();
    }
}

void CPropertySheet::ShowTab(int nPage)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->setCurrentIndex(nPage);
}

// The tab has already changed when Qt tells; it goes back until the page left agrees.
void CPropertySheet::OnTabChanged(int nPage)
{
    // A page destroyed while active moves the tabs on by itself: no page is left to ask.
    if (m_nActive < 0 || !m_pages[std::size_t(m_nActive)])
        return;
    // With page 0 active and tab 2 clicked, tab 0 comes back first, so page 0 is asked while
    // visible; if it refuses, nothing more is needed.
    ShowTab(m_nActive);
    SetActivePage(nPage);
}

void CPropertySheet::accept()
{
    if (m_nActive >= 0 && !m_pages[std::size_t(m_nActive)]->OnKillActive())
        return;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // A page never shown has not had its OnInitDialog, so it gets no OnOK either.
        if (m_shown[i] && m_pages[i])
            m_pages[i]->OnOK();
    }
    done(res::IDOK);
}

void CPropertySheet::reject()
{
    // No page is asked, so one that refuses to be left cannot hold up Cancel.
    done(res::IDCANCEL);
}
