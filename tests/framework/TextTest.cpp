// The pure conversions of the framework: code page, edit byte counts, integer texts, timer
// periods and file errors.
#include <cerrno>

#include <QTest>

#include "framework/CodePage.h"
#include "framework/Dialog.h"
#include "framework/EditBytes.h"
#include "framework/FileError.h"
#include "framework/IntegerText.h"

namespace {

// Takes int values so that bytes above 0x7F can be written as plain numbers. The string is built
// by length, so a zero in the list stays in it as a NUL byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

}  // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name: the first fills a table,
// the second runs once for each row and fetches the columns by name. A column's type must match
// the type in QFETCH.
class CTextTest : public QObject {
    Q_OBJECT
private slots:
    void EveryValidCodePageCharacterRoundTrips();
    void CodePageSamples_data();
    void CodePageSamples();
    void UnmappableCharactersBecomeOneQuestionMark_data();
    void UnmappableCharactersBecomeOneQuestionMark();
    void InvalidBytesShowAsReplacementAndNothingIsSwallowed();
    void EachTextDecodesOnItsOwn();
    void EditBytes_data();
    void EditBytes();
    void FittingAndCutting();
    void IntegerText_data();
    void IntegerText();
    void TimerInterval_data();
    void TimerInterval();
    void FileErrorsFromErrno_data();
    void FileErrorsFromErrno();
    void FileErrorTexts();
};

void CTextTest::EveryValidCodePageCharacterRoundTrips()
{
    for (int b = 0; b < 0x80; ++b) {
        const std::string single(1, char(b));
        QCOMPARE(ToCodePage(FromCodePage(single)), single);
    }
    // Pairs that do not decode are skipped below, so without this count a decoder that rejected
    // every pair would pass.
    int nValid = 0;
    // 126 lead bytes by 191 trail bytes, 24066 pairs in all, more than are assigned; the
    // replacement character marks those to skip.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair = Bytes({lead, trail});
            const QString text = FromCodePage(pair);
            if (text.contains(QChar::ReplacementCharacter))
                continue;
            ++nValid;
            // Each valid pair must give exactly one UTF-16 unit. Turning it back into the same two
            // bytes also shows that no two pairs share a character.
            QCOMPARE(text.size(), 1);
            QCOMPARE(ToCodePage(text), pair);
        }
    }
    // GBK assigns 21886 double-byte characters; with the user-defined areas there are more.
    QVERIFY(nValid >= 21886);
}

void CTextTest::CodePageSamples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("AB\\41") << QByteArray("AB\\41");
    QTest::newRow("chinese") << QStringLiteral("中") << QByteArray("\xD6\xD0");
    QTest::newRow("full-width zero") << QStringLiteral("０") << QByteArray("\xA3\xB0");
    // A single byte above the ASCII range, just below 0x81, where the lead bytes of the pairs
    // begin.
    QTest::newRow("euro is 0x80") << QStringLiteral("€") << QByteArray("\x80");
    // The lengths are given because the text contains a NUL; without them it would end after the
    // line feed.
    QTest::newRow("CR LF and NUL") << QString::fromLatin1("a\r\n\0b", 5) << QByteArray("a\r\n\0b", 5);
}

void CTextTest::CodePageSamples()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Checked in both directions, so these samples must be reversible; characters that have no
    // bytes of their own are in the next test.
    QCOMPARE(ToCodePage(text), bytes.toStdString());
    QCOMPARE(FromCodePage(bytes.toStdString()), text);
}

void CTextTest::UnmappableCharactersBecomeOneQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("korean") << QStringLiteral("a한b") << QByteArray("a?b");
    // Two UTF-16 units but one character, so one question mark and not two.
    QTest::newRow("emoji, a surrogate pair") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    // Built from a QChar because a string literal cannot name half of a surrogate pair. The letter
    // after it must survive.
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + u'a' << QByteArray("?a");
    QTest::newRow("lone high surrogate at the end") << QString(u'a') + QChar(0xD83D) << QByteArray("a?");
}

void CTextTest::UnmappableCharactersBecomeOneQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Tested one way only: the question mark does not tell which character it replaced.
    QCOMPARE(ToCodePage(text), bytes.toStdString());
}

// Appending a line feed, which is never part of a character, must add exactly one '\n' to
// what is shown: so no byte at the end was held back or merged away.
void CTextTest::InvalidBytesShowAsReplacementAndNothingIsSwallowed()
{
    const QString replacement(QChar::ReplacementCharacter);
    QCOMPARE(FromCodePage(Bytes({0xD6})), replacement);
    // The first 0xD6 pairs with 0xD0; the last one has nothing after it and must show as a
    // replacement character instead of vanishing.
    QCOMPARE(FromCodePage(Bytes({'A', 0xD6, 0xD0, 0xD6})), QStringLiteral("A中") + replacement);
    // '0' is 0x30, below the trail bytes that start at 0x40, so it cannot complete the pair. The
    // lead byte is replaced and the digit stays.
    QCOMPARE(FromCodePage(Bytes({0x81, '0'})), replacement + u'0');
    // Twelve values in three positions give 1728 strings, which cover ASCII, lead and trail bytes
    // in every order.
    const int interesting[] = {0x00, 0x30, 0x40, 0x5C, 0x7F, 0x80, 0x81, 0xA1, 0xD0, 0xD6, 0xFE, 0xFF};
    for (int a : interesting) {
        for (int b : interesting) {
            for (int c : interesting) {
                const std::string s = Bytes({a, b, c});
                QVERIFY(!FromCodePage(s).isEmpty());
                QCOMPARE(FromCodePage(s + '\n'), FromCodePage(s) + u'\n');
            }
        }
    }
}

// One text's last bytes never reach into the next: "@" alone after every text that could
// leave a converter waiting for a trail byte (after a lead byte, "@" would complete a pair).
void CTextTest::EachTextDecodesOnItsOwn()
{
    const int ends[] = {0x40, 0x81, 0xA1, 0xD6, 0xFE, 0xFF, 0x80};
    for (int a : ends) {
        for (int b : ends) {
            // The result is dropped on purpose: the call is made for what it might leave behind
            // for the next one.
            FromCodePage(Bytes({'x', a, b}));
            QCOMPARE(FromCodePage("@"), QStringLiteral("@"));
        }
    }
}

void CTextTest::EditBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("abc") << 3;
    // Two characters of two bytes and one letter: 2 + 2 + 1 = 5.
    QTest::newRow("chinese counts 2") << QStringLiteral("中文a") << 5;
    // One character in the text, two bytes in the count: 1 + 2 + 1 = 4.
    QTest::newRow("line break is CR LF") << QStringLiteral("a\nb") << 4;
    QTest::newRow("paragraph separator too") << QStringLiteral("a") + QChar::ParagraphSeparator << 3;
    QTest::newRow("unmappable is one ?") << QStringLiteral("\U0001F600") << 1;
}

void CTextTest::EditBytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(EditTextBytes(text), bytes);
}

void CTextTest::FittingAndCutting()
{
    // Three characters of 1, 2 and 1 bytes. FittingPrefix and CutFromEnd take a number of bytes
    // and return a number of UTF-16 units.
    const QString text = QStringLiteral("a中b");
    QCOMPARE(FittingPrefix(text, 0), 0);
    QCOMPARE(FittingPrefix(text, 2), 1);   // the Chinese character does not split
    QCOMPARE(FittingPrefix(text, 3), 2);
    QCOMPARE(FittingPrefix(text, 99), 3);
    // The pair costs one byte, since it converts to a single question mark, yet counts as two
    // units.
    QCOMPARE(FittingPrefix(QStringLiteral("\U0001F600x"), 1), 2);  // a pair stays whole
    QCOMPARE(CutFromEnd(text, 1), 1);
    // Cutting rounds up where fitting rounds down: 'b' frees one byte, the second needs the whole
    // Chinese character, so two units go and three bytes are freed.
    QCOMPARE(CutFromEnd(text, 2), 2);
    QCOMPARE(CutFromEnd(text, 9), 3);
    QCOMPARE(AllowedInsertBytes(10, 8, 2), 4);
    QCOMPARE(AllowedInsertBytes(10, 12, 2), 2);
    QCOMPARE(AllowedInsertBytes(10, 10, 0), 0);
}

void CTextTest::IntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "9600" << true << 9600;
    QTest::newRow("blanks around") << " \t42 \t" << true << 42;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("plus") << "+0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // The literal is long long because 2147483648 does not fit in an int before the minus is
    // applied. The "out of range" row below is one past the largest value.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "  " << false << 0;
    QTest::newRow("inner blank") << "4 2" << false << 0;
    QTest::newRow("trailing letter") << "12a" << false << 0;
    QTest::newRow("hex") << "0x1F" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    QTest::newRow("out of range") << "2147483648" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
}

void CTextTest::IntegerText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> parsed = ParseIntegerText(text.toStdString());
    QCOMPARE(parsed.has_value(), ok);
    // A rejected text leaves the optional empty, and reading it would be undefined; the value
    // column is a mere filler in those rows.
    if (ok)
        QCOMPARE(*parsed, value);
}

void CTextTest::TimerInterval_data()
{
    QTest::addColumn<unsigned>("elapse");
    QTest::addColumn<int>("interval");
    // Anything below 10 is raised to 10; from 10 to 0x7FFFFFFF the period passes unchanged.
    QTest::newRow("zero") << 0u << 10;
    QTest::newRow("nine") << 9u << 10;
    QTest::newRow("ten") << 10u << 10;
    QTest::newRow("ordinary") << 1000u << 1000;
    QTest::newRow("largest") << 0x7FFFFFFFu << 0x7FFFFFFF;
    // As unsigned, -5 is 4294967291, more than an int can hold, so it is cut to the largest int
    // instead of turning negative again.
    QTest::newRow("negative read as unsigned") << unsigned(-5) << 0x7FFFFFFF;
}

void CTextTest::TimerInterval()
{
    QFETCH(unsigned, elapse);
    QFETCH(int, interval);
    QCOMPARE(ClampTimerInterval(elapse), interval);
}

void CTextTest::FileErrorsFromErrno_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<FileError>("mapped");
    // Several errno values share one FileError. EIO and EMFILE stand for those that fall into
    // Generic, and 0 means no error.
    const std::pair<int, FileError> cases[] = {
        {0, FileError::None},
        {EACCES, FileError::AccessDenied},       {EPERM, FileError::AccessDenied},
        {EROFS, FileError::AccessDenied},        {ENOENT, FileError::BadPath},
        {ENOTDIR, FileError::BadPath},           {ENAMETOOLONG, FileError::BadPath},
        {EISDIR, FileError::BadPath},            {ELOOP, FileError::BadPath},
        {EBUSY, FileError::SharingViolation},    {ETXTBSY, FileError::SharingViolation},
        {EAGAIN, FileError::SharingViolation},   {ENOSPC, FileError::DiskFull},
        {EDQUOT, FileError::DiskFull},           {EIO, FileError::Generic},
        {EMFILE, FileError::Generic},
    };
    for (const auto& [error, mapped] : cases)
        QTest::newRow(qPrintable(QString::number(error))) << error << mapped;
}

void CTextTest::FileErrorsFromErrno()
{
    QFETCH(int, error);
    QFETCH(FileError, mapped);
    QCOMPARE(FileErrorFromErrno(error), mapped);
}

void CTextTest::FileErrorTexts()
{
    const QString path = QStringLiteral("/x/a.TXT");
    // No error gives an empty text; a null QString compares equal to any empty one.
    QCOMPARE(FileErrorText(FileError::None, path), QString());
    QCOMPARE(FileErrorText(FileError::AccessDenied, path), QStringLiteral("Access to /x/a.TXT was denied."));
    QCOMPARE(FileErrorText(FileError::BadPath, path), QStringLiteral("/x/a.TXT contains an invalid path."));
    QCOMPARE(FileErrorText(FileError::SharingViolation, path),
             QStringLiteral("A sharing violation occurred while accessing /x/a.TXT."));
    QCOMPARE(FileErrorText(FileError::DiskFull, path), QStringLiteral("Disk full while accessing /x/a.TXT."));
    QCOMPARE(FileErrorText(FileError::Generic, path),
             QStringLiteral("An unknown error occurred while accessing /x/a.TXT."));
}

// The functions tested here need no application object, so none is created.
QTEST_APPLESS_MAIN(CTextTest)
#include "TextTest.moc"
