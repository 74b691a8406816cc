#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <vector>

namespace tarvik {

// One file of the tray as the state file keeps it.
struct TrayRecord {
    std::filesystem::path path;
    QDateTime addedAt;
    QString originalName;
    std::optional<QUuid> stackId;
    bool operator==(const TrayRecord&) const = default;
};

struct DecodedTrayState {
    std::vector<TrayRecord> records;
    // Something was left out or could not be read: the file must not be overwritten
    // before it is kept aside.
    bool damaged = false;
    QString problem;
};

// A compact JSON array; URLs percent-escaped, dates in whole UTC seconds.
QByteArray encodeTrayState(const std::vector<TrayRecord>& records);
// Reads record by record: a bad date or stack id is read as none, a record without a
// usable file URL is skipped, a repeated path is kept once.
DecodedTrayState decodeTrayState(const QByteArray& bytes);

} // namespace tarvik
