#pragma once
// Scan lists as files: UTF-8 JSON, one object, read and written with Qt's JSON classes.
//
//   {
//     "format": "parvolin-scan-list",    required, as it stands
//     "version": 1,                      required; a newer version is refused
//     "timeoutMs": 1000,                 10-60000
//     "retries": 0,                      0-5
//     "pauseChars": 3.5,                 the pause after each reply, in characters of the line
//     "addressStyle": "0-based",         "0-based", "1-based" or "register"
//     "entries": [
//       { "protocol": "modbus-rtu",      "modbus-rtu", "host-link" or "raw-text"
//         "slave": 1,                    MODBUS slave, or Host Link unit
//         "function": 3,                 MODBUS function code (decimal, 16 for 10 hex)
//         "header": "RD",                Host Link header
//         "start": 0, "count": 10,       0-based first address, and count
//         "periodMs": 1000, "enabled": true,
//         "text": "",                    raw text: the send text with its check
//         "format": "unsigned",          unsigned signed hex binary u32 s32 float ascii
//         "wordOrder": "ABCD" }          ABCD CDAB BADC DCBA
//     ]
//   }
//
// A missing key takes the value shown; a key of the wrong type or an unknown name is refused
// with the entry it is in. Keys this program does not know, at the top or in an entry, are
// kept as they were read and written again on saving; an entry keeps its own while it keeps
// its place in the list.
#include <variant>
#include <vector>

#include <QJsonObject>
#include <QString>

#include "polling/ScanEntry.h"

struct CScanList {
    int timeoutMs = 1000;
    int retries = 0;
    double pauseChars = 3.5;
    polling::EAddressStyle addressStyle = polling::EAddressStyle::kZeroBased;
    std::vector<polling::CScanEntry> entries;
    QJsonObject kept;                    // the object as read, unknown keys and all
    std::vector<QJsonObject> keptEntries;  // the same for each entry, by its place
};

// The list in `json`, or why it is none, in the program's language.
std::variant<CScanList, QString> ParseScanList(const QByteArray& json);
QByteArray ScanListJson(const CScanList& list);

// The list in the file at `path`, or why it could not be read.
std::variant<CScanList, QString> ReadScanListFile(const QString& path);
// Replaces the file at `path` whole; an empty text when it did, else why not.
QString WriteScanListFile(const QString& path, const CScanList& list);
