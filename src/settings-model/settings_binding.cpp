#include "settings_binding.h"

namespace tarvik {

void SettingsBinding::setValue(const QVariant& v)
{
    if (!write_(v))
        refresh();
}

bool SettingsBinding::setField(const QString& field, const QVariant& v)
{
    if (value_.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap map = value_.toMap();
    if (v.isValid())
        map.insert(field, v);
    else
        map.remove(field);
    return write_(map);
}

void SettingsBinding::refresh()
{
    QVariant now = read_();
    if (now == value_)
        return;
    value_ = std::move(now);
    Q_EMIT valueChanged();
}

} // namespace tarvik
