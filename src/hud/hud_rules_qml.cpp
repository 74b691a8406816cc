/*
 * Gives QML the indicator width rule and a test for the volume kind, which reads the gadget
 * through its meta-object and so needs no concrete indicator type.
 */
#include "hud_rules_qml.h"

#include "hud/indicator_rules.h"

#include <QMetaProperty>

namespace tarvik {

double HudRules::indicatorWidth(double notchWidth) const
{
    return hud::indicatorWidth(notchWidth);
}

bool HudRules::isVolume(const QVariant& indicator) const
{
    const QMetaObject* meta = indicator.metaType().metaObject();
    if (!indicator.isValid() || !meta)
        return false;
    const int index = meta->indexOfProperty("kind");
    if (index < 0)
        return false;
    const QMetaProperty kind = meta->property(index);
    const QVariant value = kind.readOnGadget(indicator.constData());
    // A number without a key yields null, which qstrcmp reports as different.
    if (kind.isEnumType())
        return qstrcmp(kind.enumerator().valueToKey(value.toInt()), "volume") == 0;
    return value.toString() == QLatin1String("volume");
}

} // namespace tarvik
