/*
 * Moves QML writes into a settings key through write_; once the binding is made, value_ changes
 * only in refresh().
 */
#include "settings_binding.h"

#include <QJSValue>

namespace tarvik {

namespace {
// Arrays and objects written from QML arrive wrapped.
QVariant unwrapped(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QJSValue>() ? v.value<QJSValue>().toVariant() : v;
}
} // namespace

void SettingsBinding::setValue(const QVariant& v)
{
    if (!write_(unwrapped(v)))
        refresh();
}

bool SettingsBinding::setField(const QString& field, const QVariant& v)
{
    if (value_.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap map = value_.toMap();
    // An invalid value removes the member, so the codec then decodes the record without it.
    if (v.isValid())
        map.insert(field, unwrapped(v));
    else
        map.remove(field);
    return write_(map);
}

void SettingsBinding::refresh()
{
    QVariant now = read_();
    if (now == value_)
        return;
    // Stored before the signal, so handlers already read the new value.
    value_ = std::move(now);
    Q_EMIT valueChanged();
}

} // namespace tarvik
