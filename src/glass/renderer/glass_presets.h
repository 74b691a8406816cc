#pragma once

// Lookup rules of the built-in preset tables, shared by the glass settings and the dials.

#include "glass/renderer/liquid_surface.h"
#include "codec/json_codec.h"

#include <map>
#include <span>

namespace tarvik::glass_presets {

struct Text {
    const char* surface; // raw surface name
    const char* json;
};

// A text that fails to decode is left out of the table.
template <class T>
std::map<QString, T> decodeTable(std::span<const Text> texts)
{
    std::map<QString, T> table;
    for (const Text& t : texts) {
        if (auto record = json::decodeText<T>(QByteArray(t.json)))
            table.emplace(QString::fromLatin1(t.surface), std::move(*record));
    }
    return table;
}

// Surfaces without an entry share the floatables look. Should an entry be missing after
// all, the record made without arguments stands in rather than failing every glass key.
template <class T>
T lookup(const std::map<QString, T>& table, LiquidSurface surface)
{
    auto it = table.find(QString::fromLatin1(json::rawValue(surface)));
    if (it == table.end())
        it = table.find(QStringLiteral("floatables"));
    return it != table.end() ? it->second : T{};
}

} // namespace tarvik::glass_presets
