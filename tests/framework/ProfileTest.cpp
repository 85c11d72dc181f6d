// Private-profile reading and writing: the text functions on bytes, and CProfile on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "framework/Profile.h"
#include "framework/ProfileText.h"

namespace {

// Checks the text functions on bytes in memory, then CProfile on files in a QTemporaryDir that
// goes away with the test. A table-driven test takes its rows from the _data slot of the same
// name, which QTest runs first. The helpers put a file, link or device in a chosen state and
// describe what stands at a path, so that a test can compare it before and after a call. One
// CProfile object is kept across changes to its file, which shows what its later calls see.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed check returns from this helper alone: QTest records the failure, but the calling
    // test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A profile with comments, blank lines, a key outside any section, a broken header, a line
// without '=', duplicate keys and CR LF line breaks in part of it.
const QByteArray kRich =
    "; settings\n"
    "stray=1\n"
    "\n"
    "[Communication]\r\n"
    "  Port = 3 ; the third\r\n"
    "BAUDRATE=9600\r\n"
    "garbage line\r\n"
    "baudrate=1\r\n"
    "\r\n"
    "[broken\n"
    "[PORTS]\n"
    "COM1=/dev/ttyUSB0\n";

// What MakeNode can put at the profile's path. CProfile must give defaults for each of these,
// refuse to write, and leave it standing.
enum class Node {
    LinkToNullDevice,  // the "keep no settings" habit
    NullDevice,
    LinkToZeroDevice,  // reads without end
    Fifo,              // opening it for reading would wait for a writer
    DanglingLink,
    TooLarge,          // one byte over the size cap
};

// What stands at `path` afterwards, to show that nothing was replaced.
QString Describe(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    // lstat does not follow links, so a link is described as a link even when its target is
    // missing.
    if (lstat(name.constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    const char* kind = S_ISCHR(st.st_mode) ? "char" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISREG(st.st_mode) ? "file" : "other";
    // The device numbers tell the nodes apart: a null device reads "char 1:3 size 0", a zero
    // device "char 1:5 size 0". For a regular file the size would show a rewrite.
    return QStringLiteral("%1 %2:%3 size %4").arg(kind).arg(major(st.st_rdev)).arg(minor(st.st_rdev)).arg(st.st_size);
}

// Device nodes of the test's own, with the numbers of /dev/null and /dev/zero, so that a fault
// could never replace the machine's.
bool MakeDevice(const QString& path, unsigned nMinor)
{
    // Needs a privilege that ordinary accounts lack. The false result then reaches the test
    // through MakeNode.
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, nMinor)) == 0;
}

// Makes the node at `path`; the two link-to-device cases also leave an entry named "device" in
// `dir`, which the test counts. False means that the system refused.
bool MakeNode(Node node, const QDir& dir, const QString& path)
{
    const QString device = dir.filePath(QStringLiteral("device"));
    switch (node) {
    case Node::LinkToNullDevice:
        return MakeDevice(device, 3) && QFile::link(device, path);
    case Node::NullDevice:
        return MakeDevice(path, 3);
    case Node::LinkToZeroDevice:
        return MakeDevice(device, 5) && QFile::link(device, path);
    case Node::Fifo:
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Node::DanglingLink:
        return QFile::link(dir.filePath(QStringLiteral("nowhere")), path);
    case Node::TooLarge: {
        QFile file(path);
        // The file starts as a valid profile with K=5, so a reader that ignored the cap, or read
        // only the beginning, would return 5 and not the default.
        const QByteArray head = "[S]\nK=5\n";
        return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() &&
               file.resize(kMaxProfileSize + 1);
    }
    }
    return false;
}

// ReadWrite does not truncate and keeps the same inode. The bytes overwrite the file from its
// start, so text shorter than the file would leave the old tail behind; the callers pass text at
// least as long.
void WriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Keeps the nanoseconds, which the test of changes by a single nanosecond depends on.
timespec ModificationTime(const QString& path)
{
    struct stat st{};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

void SetModificationTime(const QString& path, timespec when)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// How the file changes between two reads through the same CProfile.
enum class Change {
    Grown,             // written in place, longer
    SameSizeLater,     // in place, same size, modified a nanosecond later
    Replaced,          // a new file renamed over it, same size and time
    SameSizeSameTime,  // in place, same size, same time: the stamp cannot see it
};

}  // namespace

// Lets test columns carry the enums as QVariant. The macro specializes a Qt template, so it must
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Node)
Q_DECLARE_METATYPE(Change)

class CProfileTest : public QObject {
    Q_OBJECT
private slots:
    void Find_data();
    void Find();
    void Set_data();
    void Set();
    void SetRefusesEntriesThatWouldBreakTheFile_data();
    void SetRefusesEntriesThatWouldBreakTheFile();
    void ParseInt_data();
    void ParseInt();
    void BinaryFileIsReadAndKept();
    void MissingFileAndDirectoryAreCreated();
    void RoundTripKeepsTheRestOfTheFile();
    void UnreadableFileGivesDefaultsAndRefusesWrites();
    void OnlyARegularFileIsAProfile_data();
    void OnlyARegularFileIsAProfile();
    void AFileAtTheSizeCapIsRead();
    void EachCallSeesTheFileAsItIsNow_data();
    void EachCallSeesTheFileAsItIsNow();
    void PathFollowsXdgConfigHome();
};

void CProfileTest::Find_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // "<none>" when missing
    QTest::newRow("empty file") << QByteArray() << "A" << "k" << "<none>";
    // Section and key match in any case, and blanks around the key and the '=' are dropped. The
    // text after ';' stays in the value: a comment is recognised only as a line of its own.
    QTest::newRow("case and blanks") << kRich << "COMMUNICATION" << "port" << "3 ; the third";
    // kRich has BAUDRATE=9600 and further down baudrate=1; the names are equal but for case, so
    // the upper line wins.
    QTest::newRow("first duplicate counts") << kRich << "communication" << "BaudRate" << "9600";
    QTest::newRow("missing key") << kRich << "COMMUNICATION" << "PARITY" << "<none>";
    QTest::newRow("key outside sections") << kRich << "" << "stray" << "<none>";
    QTest::newRow("broken header ends nothing") << kRich << "PORTS" << "COM1" << "/dev/ttyUSB0";
    QTest::newRow("broken header is no section") << kRich << "broken" << "COM1" << "<none>";
    QTest::newRow("key in another section") << kRich << "PORTS" << "PORT" << "<none>";
    // An empty value is found, as an empty string; only a missing key gives no value.
    QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << "S" << "k" << "";
    QTest::newRow("no final line break") << QByteArray("[S]\nk=5") << "S" << "k" << "5";
    QTest::newRow("comment is no key") << QByteArray("[S]\n;k=5\n") << "S" << ";k" << "<none>";
    QTest::newRow("blank lines, blanks and CR LF before an indented header")
        << QByteArray(" \t\n\r\n  \n   [S]\r\n\r\n \t k = 5\r\n") << "S" << "k" << "5";
    QTest::newRow("a lone CR is part of the key") << QByteArray("[S]\n\rk=5\n") << "S" << "k" << "<none>";
    // The k=1 of [T] must not be taken. The line ";[U]" is a comment and no header, so [S] goes on
    // after it and k=2 still belongs to it.
    QTest::newRow("keys of other sections are passed over")
        << QByteArray("[T]\nk=1\n[S]\n;[U]\nk=2\n") << "S" << "k" << "2";
    // The second byte of a double-byte name is compared as it is: 0xD0 0x61 is not 0xD0 0x41.
    QTest::newRow("double-byte names") << QByteArray("[S]\n\xD0\x61=1\n") << "S" << "\xD0\x41" << "<none>";
}

void CProfileTest::Find()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const std::optional<std::string> found =
        FindProfileValue(file.toStdString(), section.toLatin1().toStdString(), key.toLatin1().toStdString());
    QCOMPARE(found ? QString::fromStdString(*found) : QStringLiteral("<none>"), value);
}

// Every row writes the value 7, and the whole text is compared, so a byte changed outside the
// entry fails the row.
void CProfileTest::Set_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << "COMMUNICATION" << "PORT"
                              << QByteArray("[COMMUNICATION]\nPORT=7\n");
    // The line keeps its indentation and the spelling "Port", though the caller asked for "PORT".
    // The blanks around '=' and the trailing "; x" go with the old value.
    QTest::newRow("key line alone changes, spelling and CR LF kept")
        << QByteArray("[S]\r\n ; c\r\n  Port = 3 ; x\r\nB=1\r\n") << "s" << "PORT"
        << QByteArray("[S]\r\n ; c\r\n  Port=7\r\nB=1\r\n");
    // The new line goes directly below A=1, not below the blank line and the comment, which lead
    // up to [T].
    QTest::newRow("missing key goes after the section's last entry")
        << QByteArray("[S]\nA=1\n\n; next\n[T]\nA=2\n") << "S" << "K"
        << QByteArray("[S]\nA=1\nK=7\n\n; next\n[T]\nA=2\n");
    QTest::newRow("empty section") << QByteArray("[S]\n[T]\n") << "S" << "K" << QByteArray("[S]\nK=7\n[T]\n");
    // The break that is missing after A=1 is put between the two entries, and the text again ends
    // without one.
    QTest::newRow("last line without break") << QByteArray("[S]\nA=1") << "S" << "K"
                                             << QByteArray("[S]\nA=1\nK=7");
    // The open last line must be ended first, or the new header would be joined to A=1.
    QTest::newRow("missing section appended")
        << QByteArray("; c\n[S]\nA=1") << "T" << "K" << QByteArray("; c\n[S]\nA=1\n[T]\nK=7\n");
    QTest::newRow("CR LF file gets CR LF lines") << QByteArray("[S]\r\nA=1\r\n") << "T" << "K"
                                                 << QByteArray("[S]\r\nA=1\r\n[T]\r\nK=7\r\n");
    // The file mixes both kinds of line break. Its last line ends in CR LF, so both added lines do
    // too.
    QTest::newRow("appended after blank lines, in the last one's line break")
        << QByteArray("[S]\nA=1\n\n\r\n") << "T" << "K" << QByteArray("[S]\nA=1\n\n\r\n[T]\r\nK=7\r\n");
}

void CProfileTest::Set()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    const std::optional<std::string> result =
        SetProfileValue(before.toStdString(), section.toStdString(), key.toStdString(), "7");
    QVERIFY(result);
    QCOMPARE(QByteArray::fromStdString(*result), after);
    // Reads the entry back, so that writer and reader are held to the same idea of sections and
    // keys.
    QCOMPARE(FindProfileValue(*result, section.toStdString(), key.toStdString()), std::optional<std::string>("7"));
}

// If written, these entries would read back as something else or damage their surroundings, so
// SetProfileValue must return no text at all.
void CProfileTest::SetRefusesEntriesThatWouldBreakTheFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The value would end its own line and open a section X with an entry Y=2.
    QTest::newRow("line break in value") << "S" << "K" << "1\n[X]\nY=2";
    // Together with the LF of the line, the CR would become a CR LF break and be lost from the
    // value.
    QTest::newRow("CR in value") << "S" << "K" << "1\r";
    QTest::newRow("= in key") << "S" << "K=1" << "2";
    QTest::newRow("key like a section") << "S" << "[K]" << "2";
    QTest::newRow("key like a comment") << "S" << ";K" << "2";
    QTest::newRow("] in section") << "S]x" << "K" << "2";
    QTest::newRow("empty key") << "S" << "" << "2";
    QTest::newRow("empty section") << "" << "K" << "2";
    // Reading drops blanks before a key, so " K" would come back as "K".
    QTest::newRow("blank around key") << "S" << " K" << "2";
}

void CProfileTest::SetRefusesEntriesThatWouldBreakTheFile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The text itself is a valid profile, so only the entry can be the reason for a refusal.
    QVERIFY(!SetProfileValue("[S]\nK=1\n", section.toStdString(), key.toStdString(), value.toStdString()));
}

// Parsing passes leading blanks, takes one sign and then digits up to the first other character.
// Without digits the result is 0.
void CProfileTest::ParseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("sign and trailing text") << " -7 ; c" << -7;
    QTest::newRow("plus") << "+3x" << 3;
    QTest::newRow("letter first") << "x3" << 0;
    QTest::newRow("empty") << "" << 0;
    // 264 is 256 + 8; a result cut to one byte would be 8.
    QTest::newRow("264 stays 264") << "264" << 264;
    // 4294967297 is 2^32 + 1, and its low 32 bits are 1.
    QTest::newRow("wraps beyond 32 bits") << "4294967297" << 1;
}

void CProfileTest::ParseInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseProfileInt(text.toStdString()), value);
}

void CProfileTest::BinaryFileIsReadAndKept()
{
    QByteArray binary;
    // 37 is odd, so 256 steps in a row run through all byte values once, and 512 steps twice. The
    // block thus holds NUL, CR, LF, '[', ';' and '='.
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37) & 0xFF);
    // The line break before [S] puts the header at the start of a line, whatever the block ends
    // with.
    const QByteArray file = binary + "\n[S]\nK=5\n" + binary;
    QCOMPARE(FindProfileValue(file.toStdString(), "S", "K"), std::optional<std::string>("5"));
    const std::optional<std::string> result = SetProfileValue(file.toStdString(), "S", "K", "6");
    QVERIFY(result);
    QCOMPARE(QByteArray::fromStdString(*result), binary + "\n[S]\nK=6\n" + binary);
}

void CProfileTest::MissingFileAndDirectoryAreCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/parvolin.INI"));
    CProfile profile(path);
    // Neither directory exists yet, so both getters must fall back to the caller's default.
    QCOMPARE(profile.GetProfileInt("COMMUNICATION", "PORT", 5), 5);
    QCOMPARE(profile.GetProfileString("COMMUNICATION", "PORT", "d"), std::string("d"));
    QVERIFY(profile.WriteProfileInt("COMMUNICATION", "PORT", -3));
    QCOMPARE(FileBytes(path), QByteArray("[COMMUNICATION]\nPORT=-3\n"));
    QCOMPARE(profile.GetProfileInt("communication", "port", 5), -3);
    // The atomic write leaves no temporary file behind.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("a/b"))).entryList(QDir::Files), QStringList{"parvolin.INI"});
}

void CProfileTest::RoundTripKeepsTheRestOfTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    WriteAll(path, kRich);
    CProfile profile(path);
    // The stored value is "3 ; the third"; the number ends at the blank.
    QCOMPARE(profile.GetProfileInt("COMMUNICATION", "PORT", 0), 3);
    QVERIFY(profile.WriteProfileInt("COMMUNICATION", "PORT", 8));
    // BYTESIZE is new, so it goes after the last entry of [Communication], the second baudrate
    // line, and ahead of the blank line.
    QVERIFY(profile.WriteProfileInt("COMMUNICATION", "BYTESIZE", 8));
    QByteArray expected = kRich;
    expected.replace("  Port = 3 ; the third\r\n", "  Port=8\r\n");
    // The search is case-sensitive and so passes over the BAUDRATE=9600 line.
    expected.replace("baudrate=1\r\n", "baudrate=1\r\nBYTESIZE=8\r\n");
    QCOMPARE(FileBytes(path), expected);
}

void CProfileTest::UnreadableFileGivesDefaultsAndRefusesWrites()
{
    // A directory where the file should be cannot be read, also by root.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    QVERIFY(QDir().mkdir(path));
    CProfile profile(path);
    QCOMPARE(profile.GetProfileInt("S", "K", 9), 9);
    QVERIFY(!profile.WriteProfileInt("S", "K", 1));
    QVERIFY(QFileInfo(path).isDir());
}

void CProfileTest::OnlyARegularFileIsAProfile_data()
{
    QTest::addColumn<Node>("node");
    QTest::newRow("link to a null device") << Node::LinkToNullDevice;
    QTest::newRow("null device") << Node::NullDevice;
    QTest::newRow("link to a zero device") << Node::LinkToZeroDevice;
    QTest::newRow("FIFO") << Node::Fifo;
    QTest::newRow("dangling link") << Node::DanglingLink;
    QTest::newRow("over the size cap") << Node::TooLarge;
}

void CProfileTest::OnlyARegularFileIsAProfile()
{
    QFETCH(Node, node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    // Without the privilege to make device nodes those rows are skipped, not failed.
    if (!MakeNode(node, QDir(dir.path()), path))
        QSKIP("this node cannot be made here");
    const QString before = Describe(path);
    CProfile profile(path);
    // 9 is the caller's default. The oversized file does hold K=5, so 9 also shows that its
    // content was not used.
    QCOMPARE(profile.GetProfileInt("S", "K", 9), 9);
    QCOMPARE(profile.GetProfileString("S", "K", "d"), std::string("d"));
    QVERIFY(!profile.WriteProfileInt("S", "K", 1));
    QCOMPARE(Describe(path), before);
    // The link-to-device rows hold two entries, the link and its device, the others one; a
    // leftover temporary file would add another. QDir::System is needed to list devices, FIFOs and
    // dangling links.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(),
             node == Node::LinkToNullDevice || node == Node::LinkToZeroDevice ? 2 : 1);
}

// The other side of the limit that Node::TooLarge crosses: exactly kMaxProfileSize bytes are still
// accepted, for reading and for writing.
void CProfileTest::AFileAtTheSizeCapIsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    const QByteArray tail = "[S]\nK=5\n";
    QByteArray bytes(kMaxProfileSize, '\n');
    // Puts the section over as many line breaks at the end, so the size stays at the cap.
    bytes.replace(bytes.size() - tail.size(), tail.size(), tail);
    WriteAll(path, bytes);
    CProfile profile(path);
    QCOMPARE(profile.GetProfileInt("S", "K", 9), 5);
    // "6" is as long as "5", so the new text is at the cap and not over it.
    QVERIFY(profile.WriteProfileInt("S", "K", 6));
    QCOMPARE(FileBytes(path).right(tail.size()), QByteArray("[S]\nK=6\n"));
}

// The file starts with K=1, and `seen` is what the same CProfile must return after the change.
void CProfileTest::EachCallSeesTheFileAsItIsNow_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("seen");
    QTest::newRow("grown in place") << Change::Grown << 22;
    QTest::newRow("same size, a nanosecond later") << Change::SameSizeLater << 2;
    QTest::newRow("replaced, same size and time") << Change::Replaced << 2;
    // Not read again, so the earlier value stays: the limit of the stamp, and the proof that
    // an unchanged file costs no reading.
    QTest::newRow("same size and time, in place") << Change::SameSizeSameTime << 1;
}

void CProfileTest::EachCallSeesTheFileAsItIsNow()
{
    QFETCH(Change, change);
    QFETCH(int, seen);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parvolin.INI"));
    WriteAll(path, "[S]\nK=1\n");
    CProfile profile(path);
    // This first read gives the profile a content and a stamp to hold on to; without it the later
    // read would have nothing to compare with.
    QCOMPARE(profile.GetProfileInt("S", "K", 9), 1);
    const timespec before = ModificationTime(path);
    switch (change) {
    case Change::Grown:
        WriteInPlace(path, "[S]\nK=22\n");
        break;
    case Change::SameSizeLater:
        WriteInPlace(path, "[S]\nK=2\n");
        // The modulo keeps the nanoseconds below one second: 999999999 turns into 0, which is
        // earlier but still a different time.
        SetModificationTime(path, {before.tv_sec, (before.tv_nsec + 1) % 1000000000});
        break;
    case Change::Replaced: {
        const QString other = dir.filePath(QStringLiteral("other"));
        WriteAll(other, "[S]\nK=2\n");
        // Set before the rename, which leaves the modification time alone. As `other` exists
        // beside the old file, the two have different inodes, and that is the difference left to
        // notice.
        SetModificationTime(other, before);
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        break;
    }
    // Inode, size and modification time all end up as they were.
    case Change::SameSizeSameTime:
        WriteInPlace(path, "[S]\nK=2\n");
        SetModificationTime(path, before);
        break;
    }
    QCOMPARE(profile.GetProfileInt("S", "K", 9), seen);
    QCOMPARE(profile.GetProfileString("S", "K", "d"), std::to_string(seen));
}

void CProfileTest::PathFollowsXdgConfigHome()
{
    QTemporaryDir dir;
    // The environment is shared by the whole process, so the value is taken before the test
    // changes it.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QCOMPARE(ProfilePath(), dir.filePath(QStringLiteral("parvolin.INI")));
    // Without the variable the path falls back to .config in the home directory.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(ProfilePath(), QDir::homePath() + QStringLiteral("/.config/parvolin.INI"));
    qputenv("XDG_CONFIG_HOME", saved);
}

// Runs without an application object, so the profile code must not need one.
QTEST_APPLESS_MAIN(CProfileTest)
#include "ProfileTest.moc"
