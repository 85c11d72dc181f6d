// The Add button puts the chosen check value into the send text: at the caret or over the
// selection (undoable, and an edit that stops continuous sending), or appended when the caret
// stands at the start with nothing selected (a whole-text change that does not).
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/pages/IntervalDlg.h"
#include "codec/CheckValue.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"

namespace {

using namespace std::chrono_literals;

using codec::kHexByte;
using codec::kHexHighLow;
using codec::kModbusCrc;

const QString kTooLong = QStringLiteral("Please enter no more than 256 characters.");

void Add(CTestTerminalDlg& dlg, codec::CheckKind nKind, const QString& value = QString())
{
    dlg.m_cboCheck->setCurrentIndex(nKind);
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(res::IDC_VALUE))->setText(value);
    Click(dlg, res::IDC_ADD_CHECK);
}

std::string SendText(const CTestTerminalDlg& dlg)
{
    return controls::GetWindowText(dlg.m_editSend);
}

// Continuous sending at an interval too long to tick during the test.
void StartContinuous(CTestTerminalDlg& dlg)
{
    WhenModal<QDialog>([](QDialog* pModal) {
        if (auto* pDlg = dynamic_cast<CIntervalDlg*>(pModal)) {
            auto* pEdit = qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL));
            pEdit->setText(QStringLiteral("100000"));
            Click(*pDlg, res::IDOK);
        }
    });
    dlg.m_btnContinuous->click();
}

}  // namespace

class CAddCheckValueTest : public QObject {
    Q_OBJECT
private slots:
    void nothingHappensBeforeAKindIsChosen()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "abc");
        QCOMPARE(pDlg->m_cboCheck->currentIndex(), -1);
        Click(*pDlg, res::IDC_ADD_CHECK);
        QCOMPARE(SendText(*pDlg), std::string("abc"));
    }

    void insertsAtTheCaretOrAppends_data()
    {
        QTest::addColumn<codec::CheckKind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("replaced");
        // CRC-16/MODBUS of "abc" is 5749, low byte first on the line.
        QTest::newRow("caret at 0: appended")
            << kModbusCrc << "" << 0 << 0 << R"(abc\49\57)" << false;
        QTest::newRow("selection from 0: replaced")
            << kModbusCrc << "" << 0 << 1 << R"(\49\57bc)" << true;
        QTest::newRow("all selected: replaced")
            << kModbusCrc << "" << 0 << 3 << R"(\49\57)" << true;
        QTest::newRow("caret in the middle: CRC of the whole text")
            << kModbusCrc << "" << 1 << 1 << R"(a\49\57bc)" << true;
        QTest::newRow("selection in the middle")
            << kModbusCrc << "" << 1 << 2 << R"(a\49\57c)" << true;
        QTest::newRow("caret at the end") << kModbusCrc << "" << 3 << 3 << R"(abc\49\57)" << true;
        QTest::newRow("value kind, appended")
            << kHexHighLow << "4660" << 0 << 0 << R"(abc\12\34)" << false;
    }

    void insertsAtTheCaretOrAppends()
    {
        QFETCH(codec::CheckKind, kind);
        QFETCH(QString, value);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QString, result);
        QFETCH(bool, replaced);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "abc");
        StartContinuous(*pDlg);
        QVERIFY(pDlg->IsContinuousSending());
        controls::SetSel(pDlg->m_editSend, selStart, selEnd);
        Add(*pDlg, kind, value);
        QCOMPARE(QString::fromStdString(SendText(*pDlg)), result);
        QCOMPARE(pDlg->IsContinuousSending(), !replaced);
        if (replaced) {
            QTest::keyClick(pDlg->m_editSend, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(SendText(*pDlg), std::string("abc"));
        } else {
            // The whole text was set: the caret is back at the start.
            QCOMPARE(controls::GetSel(pDlg->m_editSend), 0u);
        }
    }

    void pressesInARowKeepAppending()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, "abc");
        Add(*pDlg, kModbusCrc);
        // The CRC of a frame with its own CRC is 0.
        Add(*pDlg, kModbusCrc);
        Add(*pDlg, kHexByte, QStringLiteral("99"));
        QCOMPARE(SendText(*pDlg), std::string(R"(abc\49\57\00\00\63)"));
    }

    void appendsPastTheEditLimitUpToTheSendBuffer()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        controls::SetWindowText(pDlg->m_editSend, std::string(254, 'A'));
        struct CPress {
            std::size_t m_nBefore;
            std::size_t m_nAfter;
            QStringList m_boxes;
        };
        const QString refused = QString::fromUtf8("发送文本最长 1023 字节，无法再追加。");
        const CPress presses[] = {
            {254, 257, {}},
            // Past 256 the exchange complains, and the value still goes to the end.
            {257, 260, {kTooLong}},
            {1020, 1023, {kTooLong}},
            {1023, 1023, {kTooLong, refused}},
        };
        for (const CPress& press : presses) {
            if (SendText(*pDlg).size() != press.m_nBefore)
                controls::SetWindowText(pDlg->m_editSend, std::string(press.m_nBefore, 'A'));
            const std::string before = SendText(*pDlg);
            CMessageBoxAnswerer boxes;
            Add(*pDlg, kHexByte, QStringLiteral("99"));
            QCOMPARE(boxes.Texts(), press.m_boxes);
            const std::string text = SendText(*pDlg);
            QCOMPARE(text.size(), press.m_nAfter);
            QCOMPARE(text.substr(0, before.size()), before);
        }

        // The long text goes out whole, after the prompt.
        CMessageBoxAnswerer boxes;
        Click(*pDlg, res::IDC_SEND);
        QCOMPARE(boxes.Texts(), QStringList{kTooLong});
        Bytes expected(1020, 'A');
        expected.push_back(0x63);
        QCOMPARE(fixture.m_pty.PeerReceive(expected.size(), 2s), expected);
    }
};

QTEST_MAIN(CAddCheckValueTest)
#include "AddCheckValueTest.moc"
