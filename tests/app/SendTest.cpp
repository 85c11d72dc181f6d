// The send action through the window: the bytes on the line, the echo, the counters and the
// history, and the texts beyond the edit's limit that the program itself can set.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "AppFixture.h"
#include "KeyTyping.h"
#include "framework/Controls.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

using namespace std::chrono_literals;

// This prompt belongs to the edit's limit in characters. The send buffer has its own limit of 1023
// bytes, tested separately below.
const QString kTooLong = QStringLiteral("Please enter no more than 256 characters.");

// This changes the check box alone. The window takes the state in when a send exchanges its
// controls, so call this before the send that should be echoed.
void SetShowSend(CTestTerminalDlg& dlg, bool bShow)
{
    qobject_cast<QCheckBox*>(dlg.GetDlgItem(res::IDC_SHOW_SEND))->setChecked(bShow);
}

// Sets the send text as a history choice does, past the edit's limit if need be, and sends it.
void Send(CTestTerminalDlg& dlg, const std::string& text)
{
    controls::SetWindowText(dlg.m_editSend, text);
    Click(dlg, res::IDC_SEND);
}

std::string SendCountText(const CTestTerminalDlg& dlg)
{
    return controls::GetWindowText(dlg.GetDlgItem(res::IDC_SEND_COUNT));
}

QStringList History(const CTestTerminalDlg& dlg)
{
    QStringList items;
    for (int i = 0; i < dlg.m_cboHistory->count(); ++i)
        items << dlg.m_cboHistory->itemText(i);
    return items;
}

// Nothing more reaches the peer within a short while.
bool PeerGetsNothing(CAppFixture& fixture)
{
    // A byte that does arrive is read and lost, and expected bytes not yet read would count as
    // extra. Call this only after the expected ones have been received.
    return fixture.m_pty.PeerReceive(1, 100ms).empty();
}

}  // namespace

class CSendTest : public QObject {
    Q_OBJECT
private slots:
    // A backslash with two hex digits of either case stands for one byte, and a doubled backslash
    // for a single literal one, so the "41" after it stays two ordinary characters. A typed line
    // break goes out as 0D 0A, and the Chinese character as its two code page bytes. The empty
    // text is a valid send of no bytes: it still raises the counter to 1 and adds an empty history
    // entry.
    void sendPutsTheParsedBytesOnTheLineAndInTheView_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("escapes") << R"(\41\42)" << Bytes{0x41, 0x42};
        QTest::newRow("lower-case digits") << R"(\0d\ff)" << Bytes{0x0D, 0xFF};
        QTest::newRow("double backslash") << R"(\\41)" << Bytes{0x5C, 0x34, 0x31};
        QTest::newRow("line break typed") << "12\n" << Bytes{0x31, 0x32, 0x0D, 0x0A};
        QTest::newRow("Chinese character") << QString::fromUtf8("中") << Bytes{0xD6, 0xD0};
        QTest::newRow("empty text") << "" << Bytes{};
    }

    void sendPutsTheParsedBytesOnTheLineAndInTheView()
    {
        QFETCH(QString, typed);
        QFETCH(Bytes, bytes);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        SetShowSend(*pDlg, true);
        TypeKeys(pDlg->m_editSend, typed);
        // Enter in the send text presses the default button, Send.
        QTest::keyClick(pDlg->m_editSend, Qt::Key_Return);
        QCOMPARE(fixture.m_pty.PeerReceive(bytes.size(), 2s), bytes);
        QVERIFY(PeerGetsNothing(fixture));
        QCOMPARE(SendCountText(*pDlg), std::string("1"));
        // The echo reaches the view with a tick, even though the peer has sent nothing back.
        RunReceiveTick(*pDlg);
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), bytes);
        // An empty send gives the tick nothing to show, so the counter's text is left out of the
        // check for it.
        if (!bytes.empty())
            QCOMPARE(pDlg->m_editRecvCount->text(), QString::number(bytes.size()));
        // The text is kept as the edit gives it, its line breaks as CR LF.
        const QString kept = QString(typed).replace(u'\n', QStringLiteral("\r\n"));
        QCOMPARE(History(*pDlg), QStringList{kept});
    }

    void cutOffEscapeSendsNothingButJoinsTheHistory()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        SetShowSend(*pDlg, true);
        Send(*pDlg, "AB");
        QCOMPARE(fixture.m_pty.PeerReceive(2, 2s), (Bytes{'A', 'B'}));
        CMessageBoxAnswerer boxes;
        // The second try shows that a refused text joins the history once, and that repeated
        // failures leave the send counter at 1.
        for (int nTry = 0; nTry < 2; ++nTry) {
            Send(*pDlg, R"(\4)");
            QVERIFY(PeerGetsNothing(fixture));
            QCOMPARE(SendCountText(*pDlg), std::string("1"));
            QCOMPARE(History(*pDlg), (QStringList{"AB", R"(\4)"}));
        }
        QCOMPARE(boxes.Texts(), QStringList());
        // The echo of the last good send still waits for the tick.
        RunReceiveTick(*pDlg);
        // A refused send must leave the pending echo alone; if it cleared or replaced the echo,
        // "AB" would be missing here although the peer received it.
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), (Bytes{'A', 'B'}));
    }

    void historyMatchesWithoutLetterCaseAndKeepsTheFirstSpelling()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // Six sends leave three entries: "ABC" and "Abc" match the stored "abc", "ABD" matches
        // "abd", and only "x" is new after those.
        for (const char* text : {"abc", "ABC", "abd", "Abc", "ABD", "x"})
            Send(*pDlg, text);
        QCOMPARE(History(*pDlg), (QStringList{"abc", "abd", "x"}));
    }

    void sendCounterWrapsAt10000()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        // With no text the 9999 sends below put nothing on the line, so nobody has to read it, yet
        // each one counts.
        controls::SetWindowText(pDlg->m_editSend, "");
        for (int n = 0; n < 9999; ++n)
            pDlg->OnSend();
        QCOMPARE(SendCountText(*pDlg), std::string("9999"));
        // The 10000th send shows 0 and the next one 1, so the counter runs from 0 to 9999.
        Click(*pDlg, res::IDC_SEND);
        QCOMPARE(SendCountText(*pDlg), std::string("0"));
        Click(*pDlg, res::IDC_SEND);
        QCOMPARE(SendCountText(*pDlg), std::string("1"));
    }

    void receiveCounterRestartsAtEachSend()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        QVERIFY(fixture.m_pty.PeerSend({1, 2, 3, 4, 5}));
        RunReceiveTick(*pDlg);
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("5"));
        SetShowSend(*pDlg, true);
        Send(*pDlg, "X");
        QCOMPARE(fixture.m_pty.PeerReceive(1, 2s), Bytes{'X'});
        // The text waits for a tick with bytes.
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("5"));
        QVERIFY(fixture.m_pty.PeerSend({6, 7, 8}));
        RunReceiveTick(*pDlg);
        // The send sets the count back to 0; the echoed 'X' and the three new bytes then make 4,
        // with the earlier 5 gone.
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("4"));
    }

    void twoSendsWithinOneTickEchoOnlyTheSecond()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        SetShowSend(*pDlg, true);
        Send(*pDlg, "AB");
        Send(*pDlg, "CD");
        // Both sends reach the line in full. Only the echo is kept in a single place, where the
        // second text takes over from the first before a tick has shown it.
        QCOMPARE(fixture.m_pty.PeerReceive(4, 2s), (Bytes{'A', 'B', 'C', 'D'}));
        RunReceiveTick(*pDlg);
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), (Bytes{'C', 'D'}));
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("2"));
    }

    void longestEchoLeavesRoomForAFullDrain()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnPause();
        // A failed exchange keeps the earlier check state: take it in with a short text first.
        SetShowSend(*pDlg, true);
        Send(*pDlg, "");
        Bytes received(900);
        // The values run from 0 to 255 and start over, so a lost, repeated or shifted byte changes
        // the comparison, which a constant fill would hide.
        for (std::size_t i = 0; i < received.size(); ++i)
            received[i] = static_cast<unsigned char>(i);
        QVERIFY(fixture.m_pty.PeerSend(received));

        CMessageBoxAnswerer boxes;
        Send(*pDlg, std::string(1023, 'E'));
        QCOMPARE(boxes.Texts(), QStringList{kTooLong});
        QCOMPARE(fixture.m_pty.PeerReceive(1023, 2s), Bytes(1023, 'E'));
        RunReceiveTick(*pDlg);
        Bytes expected(1023 + received.size(), 'E');
        std::copy(received.begin(), received.end(), expected.begin() + 1023);
        // The first tick shows the 1023 echoed bytes and only 255 of the 900 received, 1278
        // together, where a tick without an echo takes up to 765. The echo comes first, although
        // the peer sent its bytes earlier.
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), Bytes(expected.begin(), expected.begin() + 1023 + 255));
        QCOMPARE(pDlg->m_editRecvCount->text(), QStringLiteral("1278"));
        // The 645 bytes left over fit into one more tick, so nothing was dropped to make room for
        // the echo.
        RunReceiveTick(*pDlg);
        QCOMPARE(ShownBytes(*pDlg->m_listRecv), expected);
    }

    // The limit is on the parsed bytes and not on the characters typed: 1023 bytes go out whole,
    // 1024 send nothing instead of a shortened text, and 1200 characters pass because every three
    // of them make one byte.
    void textBeyondTheLimitIsSentUpToTheBuffer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sent");
        QTest::newRow("1023 bytes") << QString(1023, u'a') << 1023;
        QTest::newRow("1024 bytes: nothing") << QString(1024, u'a') << 0;
        QTest::newRow("1200 characters for 400 bytes") << QString(R"(\61)").repeated(400) << 400;
    }

    void textBeyondTheLimitIsSentUpToTheBuffer()
    {
        QFETCH(QString, text);
        QFETCH(int, sent);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        CMessageBoxAnswerer boxes;
        Send(*pDlg, text.toStdString());
        // The prompt, then the send goes on with the whole text.
        QCOMPARE(boxes.Texts(), QStringList{kTooLong});
        QCOMPARE(fixture.m_pty.PeerReceive(std::size_t(sent), 2s), Bytes(std::size_t(sent), 'a'));
        QVERIFY(PeerGetsNothing(fixture));
        // A text too long for the buffer leaves the counter at 0 but still joins the history, just
        // like one with a cut-off escape.
        QCOMPARE(SendCountText(*pDlg), std::string(sent > 0 ? "1" : "0"));
        QCOMPARE(History(*pDlg), QStringList{text});
    }
};

QTEST_MAIN(CSendTest)
#include "SendTest.moc"
