/*
 * Turns a QVariant from QML into JSON by recursion, unwrapping script values, maps and lists at
 * each level and leaving other types to Qt's own conversion.
 */
#include "record_variant.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>

namespace tarvik {

QJsonValue jsonFromQml(const QVariant& value)
{
    const QMetaType type = value.metaType();
    // toVariant() peels off the script wrapper; the recursive call then sends the map, list or
    // scalar inside to the matching branch below.
    if (type == QMetaType::fromType<QJSValue>())
        return jsonFromQml(value.value<QJSValue>().toVariant());
    if (type.id() == QMetaType::QVariantMap) {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), jsonFromQml(it.value()));
        return object;
    }
    if (type.id() == QMetaType::QVariantList) {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(jsonFromQml(element));
        return array;
    }
    return QJsonValue::fromVariant(value);
}

} // namespace tarvik
