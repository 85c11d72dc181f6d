/*
 * Turns a scan list into JSON text and back, and moves that text to and from a file. Parsing
 * starts from the defaults of CScanList and CScanEntry and overwrites the fields whose keys are
 * present; the first fault ends it with a message in place of a list. The objects as read stay in
 * the list, and saving lays the known keys over them, so unknown keys survive a round trip.
 * Enumerations pass through name tables that serve both directions. The helpers in the unnamed
 * namespace keep no state between calls.
 */
#include "app/master/ScanListFile.h"

#include <array>
#include <type_traits>
#include <utility>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "framework/TextFile.h"

using polling::CScanEntry;
using polling::EAddressStyle;
using polling::EScanProtocol;
using polling::EValueFormat;
using polling::EWordOrder;

namespace {

constexpr const char* kFormatName = "parvolin-scan-list";
// The version written on saving and the highest one read: ReadTop takes 1 up to this number and
// refuses the rest.
constexpr int kVersion = 1;

// One table serves both directions: NameOf searches it by value for saving, CFieldReader::Name by
// text for loading. N has to equal the number of rows, since a spare slot would hold a null name,
// which Name would then compare as text.
template <typename E, std::size_t N>
using Names = std::array<std::pair<E, const char*>, N>;

// The words in these tables are part of the file format. Renaming one makes files saved with the
// old word fail to load, so a new enumerator gets a new row and the old rows keep their text.
constexpr Names<EScanProtocol, 3> kProtocols{{{EScanProtocol::kModbusRtu, "modbus-rtu"},
                                              {EScanProtocol::kHostLink, "host-link"},
                                              {EScanProtocol::kRawText, "raw-text"}}};
constexpr Names<EValueFormat, 8> kFormats{{{EValueFormat::kUnsigned, "unsigned"},
                                           {EValueFormat::kSigned, "signed"},
                                           {EValueFormat::kHex, "hex"},
                                           {EValueFormat::kBinary, "binary"},
                                           {EValueFormat::kUnsigned32, "u32"},
                                           {EValueFormat::kSigned32, "s32"},
                                           {EValueFormat::kFloat32, "float"},
                                           {EValueFormat::kAscii, "ascii"}}};
constexpr Names<EWordOrder, 4> kOrders{{{EWordOrder::kAbcd, "ABCD"},
                                        {EWordOrder::kCdab, "CDAB"},
                                        {EWordOrder::kBadc, "BADC"},
                                        {EWordOrder::kDcba, "DCBA"}}};
constexpr Names<EAddressStyle, 3> kStyles{{{EAddressStyle::kZeroBased, "0-based"},
                                           {EAddressStyle::kOneBased, "1-based"},
                                           {EAddressStyle::kRegisterNumber, "register"}}};

// A value without a row gives an empty text and no error, so a new enumerator needs its row before
// it can be saved.
template <typename E, std::size_t N>
QString NameOf(const Names<E, N>& names, E value)
{
    for (const auto& [e, name] : names) {
        if (e == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// Reads the keys of one object into typed fields; the first fault is kept in `error`.
class CFieldReader {
public:
    // Only a reference to the object is kept, so the object must outlive the reader. `where` opens
    // each message and says which part of the list is at fault.
    CFieldReader(const QJsonObject& object, QString where) : m_object(object), m_where(std::move(where)) {}
    const QString& Error() const { return m_error; }

    // A missing key leaves `value` as it was, which is how the defaults in the structs take
    // effect. JSON null is not a missing key: it is no number and is refused.
    template <typename T>
    void Number(const char* key, T& value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) {
            return;
        }
        // toInteger gives 0 for a number with a fraction, so 2.5 for an integer field compares as
        // 2.5 against 0 and fails, while 3.0 compares equal and passes as 3. A double field such
        // as pauseChars skips this test.
        if (!v.isDouble() || (std::is_integral_v<T> && v.toDouble() != static_cast<double>(v.toInteger()))) {
            Fail(key);
            return;
        }
        value = std::is_integral_v<T> ? static_cast<T>(v.toInteger()) : static_cast<T>(v.toDouble());
    }
    void Bool(const char* key, bool& value);
    void Text(const char* key, std::string& value);
    template <typename E, std::size_t N>
    void Name(const char* key, const Names<E, N>& names, E& value)
    {
        std::string text;
        Text(key, text);
        // Text leaves this empty both for a missing key and for one it has just refused. In either
        // case `value` stays as it was and no second fault is raised.
        if (text.empty()) {
            return;
        }
        for (const auto& [e, name] : names) {
            if (text == name) {
                value = e;
                return;
            }
        }
        Fail(key);
    }

private:
    // Reading goes on after a fault, and later faults don't replace the first. The callers can
    // therefore read all their keys in a row and ask Error() once at the end. A bad slave in the
    // first entry gives 第 1 项的“slave”无效.
    void Fail(const char* key)
    {
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("%1的“%2”无效").arg(m_where, QLatin1String(key));
        }
    }

    const QJsonObject& m_object;
    QString m_where;
    QString m_error;
};

// Only true and false are taken; 0, 1 or a text in their place is a fault.
void CFieldReader::Bool(const char* key, bool& value)
{
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isBool()) {
        value = v.toBool();
    } else if (!v.isUndefined()) {
        Fail(key);
    }
}

void CFieldReader::Text(const char* key, std::string& value)
{
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isString()) {
        value = v.toString().toStdString();
    } else if (!v.isUndefined()) {
        Fail(key);
    }
}

// `entry` comes in with its defaults and keeps them for the missing keys. After a fault it may be
// partly filled, so the caller drops it. The index is 0-based here and counted from 1 in the
// message.
QString ReadEntry(const QJsonObject& object, int index, CScanEntry& entry)
{
    CFieldReader r(object, QStringLiteral("第 %1 项").arg(index + 1));
    r.Name("protocol", kProtocols, entry.protocol);
    r.Number("slave", entry.slave);
    r.Number("function", entry.function);
    r.Text("header", entry.header);
    r.Number("start", entry.start);
    r.Number("count", entry.count);
    r.Number("periodMs", entry.periodMs);
    r.Bool("enabled", entry.enabled);
    r.Text("text", entry.rawText);
    r.Name("format", kFormats, entry.format);
    r.Name("wordOrder", kOrders, entry.order);
    return r.Error();
}

// The format name is checked first, then the version, then the settings. A foreign JSON file is
// thus told apart by its kind, and a newer list by its version, before any of its keys can be
// called invalid.
QString ReadTop(const QJsonObject& object, CScanList& list)
{
    if (object.value(QLatin1String("format")).toString() != QLatin1String(kFormatName)) {
        return QStringLiteral("不是轮询表文件");
    }
    const QJsonValue version = object.value(QLatin1String("version"));
    // A fractional version is refused here as well: toInteger gives 0 for 1.5, which is below 1.
    if (!version.isDouble() || version.toInteger() < 1) {
        return QStringLiteral("轮询表文件没有版本号");
    }
    if (version.toInteger() > kVersion) {
        return QStringLiteral("轮询表文件的版本 %1 比本程序新").arg(version.toInteger());
    }
    CFieldReader r(object, QStringLiteral("轮询表"));
    r.Number("timeoutMs", list.timeoutMs);
    r.Number("retries", list.retries);
    r.Number("pauseChars", list.pauseChars);
    r.Name("addressStyle", kStyles, list.addressStyle);
    return r.Error();
}

// `object` is a copy of what was read for this entry, or an empty one. The known keys are replaced
// in it and the others pass through untouched. A new field needs a line here and one in ReadEntry.
QJsonObject EntryObject(const CScanEntry& entry, QJsonObject object)
{
    object[QLatin1String("protocol")] = NameOf(kProtocols, entry.protocol);
    object[QLatin1String("slave")] = entry.slave;
    object[QLatin1String("function")] = entry.function;
    object[QLatin1String("header")] = QString::fromStdString(entry.header);
    object[QLatin1String("start")] = entry.start;
    object[QLatin1String("count")] = entry.count;
    object[QLatin1String("periodMs")] = entry.periodMs;
    object[QLatin1String("enabled")] = entry.enabled;
    object[QLatin1String("text")] = QString::fromStdString(entry.rawText);
    object[QLatin1String("format")] = NameOf(kFormats, entry.format);
    object[QLatin1String("wordOrder")] = NameOf(kOrders, entry.order);
    return object;
}

}  // namespace

std::variant<CScanList, QString> ParseScanList(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        return QStringLiteral("不是轮询表文件：%1").arg(parseError.errorString());
    }
    CScanList list;
    list.kept = doc.object();
    // ReadTop reads from list.kept while it writes to the same list; this works because it sets
    // only the other fields and leaves `kept` alone.
    if (QString error = ReadTop(list.kept, list); !error.isEmpty()) {
        return error;
    }
    const QJsonValue entries = list.kept.value(QLatin1String("entries"));
    // A missing "entries" is an empty list, since toArray below gives an empty array for it. Any
    // other type, null included, is refused.
    if (!entries.isArray() && !entries.isUndefined()) {
        return QStringLiteral("轮询表的“entries”无效");
    }
    const QJsonArray array = entries.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            return QStringLiteral("第 %1 项不是对象").arg(i + 1);
        }
        CScanEntry entry;
        if (QString error = ReadEntry(array[i].toObject(), i, entry); !error.isEmpty()) {
            return error;
        }
        // Both vectors grow together, so that the object at an index belongs to the entry at the
        // same index. ScanListJson pairs them by index alone.
        list.entries.push_back(entry);
        list.keptEntries.push_back(array[i].toObject());
    }
    return list;
}

QByteArray ScanListJson(const CScanList& list)
{
    QJsonObject object = list.kept;
    object[QLatin1String("format")] = QLatin1String(kFormatName);
    object[QLatin1String("version")] = kVersion;
    object[QLatin1String("timeoutMs")] = list.timeoutMs;
    object[QLatin1String("retries")] = list.retries;
    object[QLatin1String("pauseChars")] = list.pauseChars;
    object[QLatin1String("addressStyle")] = NameOf(kStyles, list.addressStyle);
    QJsonArray entries;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        // An entry beyond the end of keptEntries, such as one added since loading, starts from an
        // empty object.
        entries.append(EntryObject(list.entries[i], i < list.keptEntries.size() ? list.keptEntries[i] : QJsonObject()));
    }
    object[QLatin1String("entries")] = entries;
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::variant<CScanList, QString> ReadScanListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("无法打开 %1：%2").arg(path, file.errorString());
    }
    return ParseScanList(file.readAll());
}

QString WriteScanListFile(const QString& path, const CScanList& list)
{
    CStdioFile file;
    FileError error = file.Open(path);
    if (error == FileError::None) {
        error = file.Write(ScanListJson(list).toStdString());
    }
    // Close is called whatever happened before, and its error counts only when opening and writing
    // went well. It has to be looked at, because buffered output may fail only when it is flushed
    // at the close.
    const FileError closed = file.Close();
    return FileErrorText(error != FileError::None ? error : closed, path);
}
