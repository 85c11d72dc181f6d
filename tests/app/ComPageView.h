#pragma once
// What the COM page of a shown port settings sheet displays, read from its controls and set
// into them as a user would, so tests can compare whole pages at once.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMetaType>
#include <QStringList>

#include "app/pages/ComPage.h"
#include "res/ResourceIds.h"

// Defaults to what the sheet shows for a new port object.
struct ComPageView {
    int nPort = 0;
    int nParity = 0;
    int nStopBits = 0;
    QString strBaudRate = QStringLiteral("1200");
    QString strByteSize = QStringLiteral("8");
    // DTR/DSR, RTS/CTS, XONXOFF, DTR, RTS; the port starts with both lines on.
    bool checks[5] = {false, false, false, true, true};

    QString Describe() const
    {
        QStringList flags;
        for (bool bOn : checks)
            flags << (bOn ? QStringLiteral("1") : QStringLiteral("0"));
        return QStringLiteral("port %1 parity %2 stop %3 baud '%4' bits '%5' flags %6")
            .arg(nPort)
            .arg(nParity)
            .arg(nStopBits)
            .arg(strBaudRate, strByteSize, flags.join(QString()));
    }
};

Q_DECLARE_METATYPE(ComPageView)

inline constexpr int kComPageChecks[] = {res::IDC_DTRDSR, res::IDC_RTSCTS, res::IDC_XONXOFF,
                                         res::IDC_DTR, res::IDC_RTS};

inline CComPage* ComPageOf(QDialog* pSheet)
{
    for (CPropertyPage* pPage : pSheet->findChildren<CPropertyPage*>()) {
        if (auto* pComPage = dynamic_cast<CComPage*>(pPage))
            return pComPage;
    }
    return nullptr;
}

template <class W>
W* ComPageItem(QDialog* pSheet, int id)
{
    return qobject_cast<W*>(ComPageOf(pSheet)->GetDlgItem(id));
}

inline ComPageView ReadComPage(QDialog* pSheet)
{
    ComPageView view;
    view.nPort = ComPageItem<QComboBox>(pSheet, res::IDC_PORT)->currentIndex();
    view.nParity = ComPageItem<QComboBox>(pSheet, res::IDC_PARITY)->currentIndex();
    view.nStopBits = ComPageItem<QComboBox>(pSheet, res::IDC_STOPBITS)->currentIndex();
    view.strBaudRate = ComPageItem<QLineEdit>(pSheet, res::IDC_BAUDRATE)->text();
    view.strByteSize = ComPageItem<QLineEdit>(pSheet, res::IDC_BYTESIZE)->text();
    for (int i = 0; i < 5; ++i)
        view.checks[i] = ComPageItem<QCheckBox>(pSheet, kComPageChecks[i])->isChecked();
    return view;
}

inline void SetComPage(QDialog* pSheet, const ComPageView& view)
{
    ComPageItem<QComboBox>(pSheet, res::IDC_PORT)->setCurrentIndex(view.nPort);
    ComPageItem<QComboBox>(pSheet, res::IDC_PARITY)->setCurrentIndex(view.nParity);
    ComPageItem<QComboBox>(pSheet, res::IDC_STOPBITS)->setCurrentIndex(view.nStopBits);
    ComPageItem<QLineEdit>(pSheet, res::IDC_BAUDRATE)->setText(view.strBaudRate);
    ComPageItem<QLineEdit>(pSheet, res::IDC_BYTESIZE)->setText(view.strByteSize);
    for (int i = 0; i < 5; ++i)
        ComPageItem<QCheckBox>(pSheet, kComPageChecks[i])->setChecked(view.checks[i]);
}
