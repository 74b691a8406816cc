#pragma once

#include "codec/json_codec.h"

#include <QJsonValue>
#include <QVariant>

namespace tarvik {

// A value handed over by QML as JSON. Lists and maps nested in a JavaScript object arrive
// as script values that Qt's own conversion turns into null; these are unpacked at every
// depth.
QJsonValue jsonFromQml(const QVariant& value);

// A settings record as QML holds it (the map of its stored members) and back; a map that
// does not decode gives the record's defaults.
template <class T>
QVariant recordToVariant(const T& record)
{
    const auto json = json::Codec<T>::encode(record);
    return json ? json->toVariant() : QVariant();
}

template <class T>
T recordFromVariant(const QVariant& value)
{
    return json::Codec<T>::decode(jsonFromQml(value)).value_or(T{});
}

} // namespace tarvik
