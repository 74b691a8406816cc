#pragma once

#include "codec/json_codec.h"
#include "settings-model/model_enums.h"

#include <QString>
#include <QStringList>

#include <set>

namespace tarvik::testing {

// "tray,media" <-> a set of cases, so table rows read as text.
inline std::set<LiveActivity> activities(const QString& names)
{
    std::set<LiveActivity> set;
    for (const QString& n : names.split(u',', Qt::SkipEmptyParts))
        set.insert(json::fromRawValue<LiveActivity>(n.trimmed()).value());
    return set;
}

inline QString names(const std::set<LiveActivity>& set)
{
    QStringList list;
    for (LiveActivity a : set)
        list << QString::fromUtf8(json::rawValue(a));
    return list.join(u',');
}

} // namespace tarvik::testing
