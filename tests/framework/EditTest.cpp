// Edits and combo boxes through the framework's text helpers: change notifications, byte
// limits, selections, line breaks and the combo box list.
#include <memory>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "KeyTyping.h"
#include "framework/Controls.h"
#include "framework/MultiLineEdit.h"

namespace {

using EditAction = std::function<void(QWidget*)>;

constexpr int kEnd = 0xFFFF;  // a position beyond any text: the end

// Goes through the clipboard and a real Ctrl+V, so the edit's own paste handling runs, limit
// included. The clipboard is shared by the whole run, and its former content is lost.
void Paste(QWidget* pEdit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(pEdit, Qt::Key_V, Qt::ControlModifier);
}

// Stands in for an input method that finishes a composition. The event carries a commit string and
// no preedit text, and sendEvent delivers it before returning, so callers can check the edit right
// away.
void Commit(QWidget* pEdit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(pEdit, &event);
}

// The text the edit shows, as Qt holds it.
QString EditShows(QWidget* pEdit)
{
    // CMultiLineEdit is caught here through its base class. Anything else must be a QLineEdit,
    // because the cast below is used without a null check. Line breaks come back as "\n" here,
    // while controls::GetWindowText gives CR LF.
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pEdit))
        return pText->toPlainText();
    return qobject_cast<QLineEdit*>(pEdit)->text();
}

// An edit of either kind showing `text` (set by the program), the caret at its end.
std::unique_ptr<QWidget> MakeEdit(bool bMultiLine, const std::string& text, int nLimit)
{
    std::unique_ptr<QWidget> pEdit;
    if (bMultiLine)
        pEdit = std::make_unique<CMultiLineEdit>();
    else
        pEdit = std::make_unique<QLineEdit>();
    // Callers pass 0 where typing must go through unhindered, so 0 means no limit rather than an
    // edit that is already full.
    controls::SetLimitText(pEdit.get(), nLimit);
    controls::SetWindowText(pEdit.get(), text);
    // Tests type, paste or press Backspace straight after this, so they rely on the caret being
    // behind the last character.
    controls::SetSel(pEdit.get(), kEnd, kEnd);
    return pEdit;
}

// Counts change notifications of either kind of edit.
std::unique_ptr<QSignalSpy> SpyChanges(QWidget* pEdit)
{
    // The two kinds need different signals. Create the spy after MakeEdit: QLineEdit::textChanged
    // also fires when the program sets the text, and the initial text would then be counted.
    if (auto* pText = qobject_cast<CMultiLineEdit*>(pEdit))
        return std::make_unique<QSignalSpy>(pText, &CMultiLineEdit::EditChanged);
    return std::make_unique<QSignalSpy>(qobject_cast<QLineEdit*>(pEdit), &QLineEdit::textChanged);
}

}  // namespace

// Lets a test table carry the action in a column and QFETCH take it out again. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(EditAction)

class CEditTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per row with a fresh
    // edit.
    void MultiLineChangeNotification_data();
    void MultiLineChangeNotification();
    void SettingTheWholeTextKeepsUndoForLaterEdits();
    void ReplaceSelUndo();
    void ByteLimitCutsWhatIsInserted_data();
    void ByteLimitCutsWhatIsInserted();
    void RefusedInsertionChangesNothing_data();
    void RefusedInsertionChangesNothing();
    void LineBreaksAreCrLf();
    void SelectionPacking_data();
    void SelectionPacking();
    void CaptionsOfOtherControls();
    void ComboListKeepsOrderAndNoSelection();
    void ComboFindStringExact();
    void ComboTexts();
};

void CEditTest::MultiLineChangeNotification_data()
{
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<bool>("notified");
    // Each action starts from "hello" with the caret at the end. The second column tells user
    // edits and ReplaceSel, which must notify, from whole-text setting and selecting, which must
    // not.
    QTest::newRow("typing") << EditAction([](QWidget* p) { QTest::keyClicks(p, "x"); }) << true;
    QTest::newRow("delete") << EditAction([](QWidget* p) { QTest::keyClick(p, Qt::Key_Backspace); }) << true;
    QTest::newRow("cut") << EditAction([](QWidget* p) {
        controls::SetSel(p, 0, 2);
        QTest::keyClick(p, Qt::Key_X, Qt::ControlModifier);
    }) << true;
    QTest::newRow("paste") << EditAction([](QWidget* p) { Paste(p, QStringLiteral("yz")); }) << true;
    QTest::newRow("undo") << EditAction([](QWidget* p) {
        QTest::keyClicks(p, "x");
        // Typing the "x" already satisfies the outer spy, so this second spy is created after it
        // and sees nothing but the undo, which must notify exactly once.
        QSignalSpy spy(qobject_cast<CMultiLineEdit*>(p), &CMultiLineEdit::EditChanged);
        QTest::keyClick(p, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(spy.count(), 1);
    }) << true;
    QTest::newRow("input method") << EditAction([](QWidget* p) { Commit(p, QStringLiteral("中")); }) << true;
    QTest::newRow("ReplaceSel") << EditAction([](QWidget* p) { controls::ReplaceSel(p, "\\41", true); }) << true;
    QTest::newRow("SetWindowText") << EditAction([](QWidget* p) { controls::SetWindowText(p, "other"); }) << false;
    QTest::newRow("selecting") << EditAction([](QWidget* p) { controls::SetSel(p, 0, -1); }) << false;
}

void CEditTest::MultiLineChangeNotification()
{
    QFETCH(EditAction, action);
    QFETCH(bool, notified);
    const auto pEdit = MakeEdit(true, "hello", 0);
    const auto pSpy = SpyChanges(pEdit.get());
    action(pEdit.get());
    // Compares whether there was a notification, not how many, since one action may cause several.
    QCOMPARE(pSpy->count() > 0, notified);
}

// Undo must stop at the text the program set: "abc" becomes "abcd", and Ctrl+Z returns to "abc"
// rather than to an empty edit.
void CEditTest::SettingTheWholeTextKeepsUndoForLaterEdits()
{
    const auto pEdit = MakeEdit(true, "abc", 0);
    QTest::keyClicks(pEdit.get(), "d");
    QTest::keyClick(pEdit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(EditShows(pEdit.get()), QStringLiteral("abc"));
}

void CEditTest::ReplaceSelUndo()
{
    const auto pEdit = MakeEdit(true, "ab", 0);
    // The static_cast is valid because MakeEdit(true, ...) creates a CMultiLineEdit.
    auto* pText = static_cast<CMultiLineEdit*>(pEdit.get());
    controls::SetSel(pText, 1, 1);
    // The last argument decides whether the user can undo the replacement. The backslash sequence
    // must arrive as three plain characters, giving "a\FFb".
    controls::ReplaceSel(pText, "\\FF", true);
    QCOMPARE(EditShows(pText), QStringLiteral("a\\FFb"));
    QVERIFY(pText->document()->isUndoAvailable());
    pText->undo();
    QCOMPARE(EditShows(pText), QStringLiteral("ab"));
    // Relies on the undo having put the caret back between "a" and "b", hence "axb". With false,
    // no undo step may be left behind, neither this one nor an older one.
    controls::ReplaceSel(pText, "x", false);
    QCOMPARE(EditShows(pText), QStringLiteral("axb"));
    QVERIFY(!pText->document()->isUndoAvailable());
}

void CEditTest::ByteLimitCutsWhatIsInserted_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QString>("result");
    // Every row starts from "ab" with the caret at the end and a limit of 6 bytes.
    const std::pair<const char*, EditAction> actions[] = {
        {"typing", [](QWidget* p) { QTest::keyClicks(p, "cdefgh"); }},
        {"typing Chinese", [](QWidget* p) { TypeKeys(p, QStringLiteral("中")); TypeKeys(p, QStringLiteral("文")); TypeKeys(p, QStringLiteral("字")); }},
        {"pasting", [](QWidget* p) { Paste(p, QStringLiteral("中文字")); }},
        {"input method", [](QWidget* p) { Commit(p, QStringLiteral("中文字")); }},
        {"ReplaceSel", [](QWidget* p) { controls::ReplaceSel(p, "\xD6\xD0\xCE\xC4\xD7\xD6", true); }},
    };
    // Runs the five actions on both kinds of edit, giving ten rows that must behave alike.
    for (bool bMulti : {true, false}) {
        for (const auto& [name, action] : actions) {
            const QString row = QString::fromUtf8(name) + (bMulti ? " multi-line" : " single-line");
            // The limit counts encoded bytes, two for a Chinese character. "ab" leaves room for
            // four more: four of the six typed letters, or two of the three characters (2 + 2 + 2
            // = 6). What does not fit is dropped and the part that fits is kept. The name is
            // compared as a QString so that text is compared, not pointers.
            const QString result = QString::fromUtf8(name) == "typing" ? QStringLiteral("abcdef") : QStringLiteral("ab中文");
            QTest::newRow(qPrintable(row)) << bMulti << action << result;
        }
    }
    // The edit is full at 6 bytes, but the selected "cd" goes away in the same step. The two bytes
    // it frees make room for the one Chinese character, so the limit has to be checked against the
    // text after the replacement.
    QTest::newRow("replacing a selection") << true << EditAction([](QWidget* p) {
        controls::SetWindowText(p, "abcdef");
        controls::SetSel(p, 2, 4);
        TypeKeys(p, QStringLiteral("中"));
    }) << QStringLiteral("ab中ef");
    // "abcd" takes 4 bytes and the line break 2, which makes 6, so the "e" is refused. Counted as
    // the single "\n" that Qt holds, the break would leave room for it.
    QTest::newRow("Ctrl+Enter counts CR LF") << true << EditAction([](QWidget* p) {
        QTest::keyClicks(p, "cd");
        QTest::keyClick(p, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(p, "e");
    }) << QStringLiteral("abcd\n");
    // The limit binds what the user inserts, not what the program sets: all 8 bytes stay although
    // the limit is 6.
    QTest::newRow("setting the whole text is not cut") << true << EditAction([](QWidget* p) {
        controls::SetWindowText(p, "abcdefgh");
    }) << QStringLiteral("abcdefgh");
    QTest::newRow("setting the whole text is not cut") << false << EditAction([](QWidget* p) {
        controls::SetWindowText(p, "abcdefgh");
    }) << QStringLiteral("abcdefgh");
    // Backspace takes the text from 8 bytes to 7, still above 6, so "x" and "y" are both refused.
    // An edit over its limit must accept deletions without being cut back to the limit.
    QTest::newRow("an overlong text can still shrink") << false << EditAction([](QWidget* p) {
        controls::SetWindowText(p, "abcdefgh");
        QTest::keyClick(p, Qt::Key_Backspace);
        QTest::keyClicks(p, "xy");
    }) << QStringLiteral("abcdefg");
}

void CEditTest::ByteLimitCutsWhatIsInserted()
{
    QFETCH(bool, multiLine);
    QFETCH(EditAction, action);
    QFETCH(QString, result);
    const auto pEdit = MakeEdit(multiLine, "ab", 6);
    action(pEdit.get());
    QCOMPARE(EditShows(pEdit.get()), result);
}

// An edit that is full neither changes nor notifies when more is typed, and still undoes.
void CEditTest::RefusedInsertionChangesNothing_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("multi-line") << true;
    QTest::newRow("single-line") << false;
}

void CEditTest::RefusedInsertionChangesNothing()
{
    QFETCH(bool, multiLine);
    const auto pEdit = MakeEdit(multiLine, "ab", 4);
    QTest::keyClicks(pEdit.get(), "cd");
    // Created after "cd" has filled the edit to its 4 bytes, so the changes made by filling it are
    // not counted.
    const auto pSpy = SpyChanges(pEdit.get());
    QTest::keyClicks(pEdit.get(), "e");
    TypeKeys(pEdit.get(), QStringLiteral("中"));
    Paste(pEdit.get(), QStringLiteral("xyz"));
    QCOMPARE(pSpy->count(), 0);
    QCOMPARE(EditShows(pEdit.get()), QStringLiteral("abcd"));
    // One Ctrl+Z takes back both typed letters. Had the refused insertions left undo steps of
    // their own, this would undo one of those and still show "abcd".
    QTest::keyClick(pEdit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(EditShows(pEdit.get()), QStringLiteral("ab"));
}

void CEditTest::LineBreaksAreCrLf()
{
    const auto pEdit = MakeEdit(true, "a\r\nb", 0);
    auto* pText = static_cast<CMultiLineEdit*>(pEdit.get());
    // CR LF must count as one break. Taken as two, it would put an empty line between "a" and "b".
    QCOMPARE(pText->document()->blockCount(), 2);
    QCOMPARE(controls::GetWindowText(pText), std::string("a\r\nb"));
    QTest::keyClick(pText, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(pText, "c");
    QCOMPARE(controls::GetWindowText(pText), std::string("a\r\nb\r\nc"));
    // Pasted CR LF is also one break: it must come back as it went in, without a doubled CR.
    Paste(pText, QStringLiteral("d\r\ne"));
    QCOMPARE(controls::GetWindowText(pText), std::string("a\r\nb\r\ncd\r\ne"));
}

void CEditTest::SelectionPacking_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<unsigned>("packed");
    // The packed value holds the start in the low 16 bits and the end in the high 16. A selection
    // from 1 to 4 gives 1 + 4 * 65536 = 262145. The smaller position comes first even when the
    // selection was made backwards, and an end of -1 means the end of the text, here 6.
    for (bool bMulti : {true, false}) {
        const char* kind = bMulti ? " multi-line" : " single-line";
        QTest::addRow("caret at 0%s", kind) << bMulti << 0 << 0 << 0u;
        QTest::addRow("caret at 3%s", kind) << bMulti << 3 << 3 << (3u | 3u << 16);
        QTest::addRow("selection%s", kind) << bMulti << 1 << 4 << (1u | 4u << 16);
        QTest::addRow("backwards%s", kind) << bMulti << 4 << 1 << (1u | 4u << 16);
        QTest::addRow("to the end%s", kind) << bMulti << 0 << -1 << (0u | 6u << 16);
        QTest::addRow("from 0, not empty%s", kind) << bMulti << 0 << 2 << (0u | 2u << 16);
    }
}

void CEditTest::SelectionPacking()
{
    QFETCH(bool, multiLine);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(unsigned, packed);
    // Positions count characters, not bytes: the text has 7 bytes but 6 positions to step over.
    // The literal is split because "c", "d" and "e" are hex digits and would otherwise be read as
    // part of the \xD0 escape.
    const auto pEdit = MakeEdit(multiLine, "ab\xD6\xD0" "cde", 0);  // six characters
    controls::SetSel(pEdit.get(), start, end);
    QCOMPARE(controls::GetSel(pEdit.get()), packed);
}

void CEditTest::CaptionsOfOtherControls()
{
    QPushButton button;
    QCheckBox check;
    QLabel label;
    QGroupBox group;
    const std::string text = "\xB7\xA2\xCB\xCD&S";  // "发送&S"
    // The helpers take any of these controls as a plain QWidget. The "&" that marks the shortcut
    // key has to survive in both directions.
    for (QWidget* pControl : std::initializer_list<QWidget*>{&button, &check, &label, &group}) {
        controls::SetWindowText(pControl, text);
        QCOMPARE(controls::GetWindowText(pControl), text);
    }
    // The round trip above would also pass if both directions used the same wrong encoding, so one
    // control is checked for the real characters.
    QCOMPARE(button.text(), QStringLiteral("发送&S"));
}

void CEditTest::ComboListKeepsOrderAndNoSelection()
{
    QComboBox plain;
    QCOMPARE(controls::ComboAddString(&plain, "b"), 0);
    QCOMPARE(controls::ComboAddString(&plain, "a"), 1);
    // QComboBox by itself selects the first entry added to an empty list. The helper has to
    // prevent that, and must also leave an existing selection alone, as the next lines check.
    QCOMPARE(plain.currentIndex(), -1);
    plain.setCurrentIndex(0);
    QCOMPARE(controls::ComboAddString(&plain, "c"), 2);
    QCOMPARE(plain.currentIndex(), 0);

    QComboBox sorted;
    // Has to come before setEditText, which does nothing while the combo box has no edit field.
    sorted.setEditable(true);
    controls::SetComboSorted(&sorted, true);
    sorted.setEditText(QStringLiteral("typed"));
    for (const char* text : {"m", "B", "a", "Z", "b"})
        controls::ComboAddString(&sorted, text);
    QStringList items;
    for (int i = 0; i < sorted.count(); ++i)
        items << sorted.itemText(i);
    // Sorting ignores case: by plain character codes "B" and "Z" would come before "a".
    QCOMPARE(items, (QStringList{"a", "B", "b", "m", "Z"}));
    QCOMPARE(sorted.currentIndex(), -1);
    // Selecting an entry while adding would have overwritten the typed text.
    QCOMPARE(sorted.currentText(), QStringLiteral("typed"));
}

void CEditTest::ComboFindStringExact()
{
    QComboBox combo;
    for (const char* text : {"abc", "ABCD", "x", "Abc"})
        controls::ComboAddString(&combo, text);
    // The search ignores case and begins behind the given index, so -1 begins at entry 0.
    QCOMPARE(controls::ComboFindStringExact(&combo, -1, "aBc"), 0);
    QCOMPARE(controls::ComboFindStringExact(&combo, 0, "aBc"), 3);   // starts after the given entry
    QCOMPARE(controls::ComboFindStringExact(&combo, 3, "aBc"), 0);   // and wraps around
    QCOMPARE(controls::ComboFindStringExact(&combo, 1, "X"), 2);
    QCOMPARE(controls::ComboFindStringExact(&combo, -1, "ab"), -1);  // whole text only
    // An empty text finds nothing here, although it is a prefix of every entry.
    QCOMPARE(controls::ComboFindStringExact(&combo, -1, ""), -1);
    QComboBox empty;
    QCOMPARE(controls::ComboFindStringExact(&empty, -1, "a"), -1);
}

void CEditTest::ComboTexts()
{
    QComboBox list;
    for (const char* text : {"\xCE\xDE\xD0\xA3\xD1\xE9", "\xC6\xE6\xD0\xA3\xD1\xE9"})  // 无校验, 奇校验
        controls::ComboAddString(&list, text);
    QCOMPARE(controls::ComboGetLBText(&list, 1), std::string("\xC6\xE6\xD0\xA3\xD1\xE9"));
    // The list has entries 0 and 1. An index on either side of that range gives an empty string
    // instead of failing.
    QCOMPARE(controls::ComboGetLBText(&list, 2), std::string());
    QCOMPARE(controls::ComboGetLBText(&list, -1), std::string());
    // A combo box without an edit field can show list entries only, so setting its text means
    // selecting the entry that matches.
    controls::SetWindowText(&list, "\xC6\xE6\xD0\xA3\xD1\xE9");
    QCOMPARE(list.currentIndex(), 1);
    QCOMPARE(controls::GetWindowText(&list), std::string("\xC6\xE6\xD0\xA3\xD1\xE9"));

    QComboBox editable;
    editable.setEditable(true);
    controls::ComboAddString(&editable, "entry");
    // With an edit field the text goes there and the list keeps its one entry. The backslashes are
    // plain characters here too.
    controls::SetWindowText(&editable, "\\41\\42");
    QCOMPARE(editable.currentText(), QStringLiteral("\\41\\42"));
    QCOMPARE(controls::GetWindowText(&editable), std::string("\\41\\42"));
    QCOMPARE(editable.count(), 1);
}

// Supplies main() with a QApplication, which widgets and the clipboard need. The .moc include
// below is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CEditTest)
#include "EditTest.moc"
