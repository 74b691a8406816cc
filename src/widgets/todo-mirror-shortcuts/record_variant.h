#pragma once

#include "codec/json_codec.h"

#include <QJsonValue>
#include <QVariant>

namespace tarvik {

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
    return json::Codec<T>::decode(QJsonValue::fromVariant(value)).value_or(T{});
}

} // namespace tarvik
